/*
 * Runs the app's launch and lifetime callbacks. Launch makes the window, installs the start screen
 * as root and configures sharing, in that order. Incoming URLs go to the sharing service.
 * Termination waits for the start page's writes. The rotation flag decides which orientations the
 * window allows.
 */
#include "app/frame/AppDelegate.h"

#include "app/frame/AppConfig.h"
#include "app/frame/RootTabBarController.h"
#include "app/frame/StartPage.h"
#include "app/frame/StartUpViewController.h"
#include "platform/share/SocialShare.h"
#include "platform/ui/Screen.h"

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application&,
                                                const std::map<std::string, std::string>&) {
    setAppWindows();
    // Runs after `setAppWindows`, because `setRootVC` needs the key window that
    // `makeKeyAndVisible` made.
    setRootViewController();
    share();
    return true;
}

void AppDelegate::applicationWillTerminate(ui::Application&) {
    // Blocks the exit until the start page's pending disk writes finish, so its record is not cut
    // short.
    StartPage::waitForBackgroundWrites();
}

void AppDelegate::setAppWindows() {
    window_ = ui::Window::initWithFrame(ui::Screen::main().bounds());
    window_->setBackgroundColor(ui::Color::white());
    window_->makeKeyAndVisible();
}

void AppDelegate::setRootViewController() {
    setRootVC();
}

void AppDelegate::setRootVC() {
    auto& application = ui::Application::shared();
    application.setStatusBarStyle(1, false);
    // Without a key window, no start screen is installed.
    if (auto keyWindow = application.keyWindow()) {
        keyWindow->setRootViewController(std::make_shared<StartUpViewController>());
    }
}

void AppDelegate::share() {
    // The credentials are build settings, never literals here.
    const auto& sharing = AppConfig::sharing();
    auto& service = share::SocialShare::shared();
    // Each platform gets its id, key or secret from the build settings; WeChat and QQ share the
    // same web address.
    service.setServiceAppKey(sharing.serviceKey);
    service.setWeChat(sharing.weChatAppId, sharing.weChatAppSecret, sharing.webURL);
    service.setQQ(sharing.qqAppId, sharing.qqAppKey, sharing.webURL);
    service.setSinaSSO(sharing.weiboAppKey, sharing.weiboAppSecret, sharing.weiboRedirectURL);
}

bool AppDelegate::openURL(ui::Application&, const std::string& url, const std::string&,
                          const std::any&) {
    return share::SocialShare::shared().handleOpenURL(url);
}

unsigned AppDelegate::supportedInterfaceOrientationsForWindow(ui::Application&, ui::Window*) {
    unsigned portrait = ui::orientationMask(ui::Orientation::Portrait);
    // Each orientation is one bit of the mask, so allowing rotation ORs the two landscape bits
    // onto portrait.
    if (!allowRotation_) return portrait;
    return portrait | ui::orientationMask(ui::Orientation::LandscapeLeft) |
           ui::orientationMask(ui::Orientation::LandscapeRight);
}

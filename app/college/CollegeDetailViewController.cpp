#include "app/college/CollegeDetailViewController.h"

#include <nlohmann/json.hpp>

#include "app/college/CollegeRotation.h"
#include "app/frame/Theme.h"
#include "platform/core/NotificationCenter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace {

using S = DesignScale;
}  // namespace

void CollegeDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    ns::NotificationCenter::defaultCenter().postNotificationName("NoteName");
    CollegeRotation::allow(true);
    std::weak_ptr<CollegeDetailViewController> weak =
        std::static_pointer_cast<CollegeDetailViewController>(shared_from_this());
    CollegeRotation::observeWindows(shared_from_this(), [weak] {
        if (auto page = weak.lock()) page->beginFullScreen();
    });
    ui::Application::shared().setStatusBarStyle(1, false);
    if (auto navigation = navigationController()) {
        navigationBarWasHidden_ = navigation->isNavigationBarHidden();
        navigation->setNavigationBarHidden(true, true);
    }
    playVideo();

    const double W = view()->frame().width;
    const double H = DesignScale::H();
    // The page fills what the player leaves, so that all of it can be scrolled into view.
    webView_ = ui::WebView::initWithFrame({0, S::y(260), W, H - S::y(260)});
    webView_->setBackgroundColor(ui::Color::white());
    // A player that went full screen as it showed itself (the device was already held sideways)
    // asked for the page to be hidden before there was one.
    webView_->setHidden(videoController_->isFullScreen());
    webView_->loadRequestFromServer(videoUrl_);
    view()->addSubview(webView_);
}

void CollegeDetailViewController::playVideo() {
    if (!videoController_) {
        videoController_ = media::VideoPlayerController::initWithFrame(
            {0, 0, view()->frame().width, S::y(260)});
        std::weak_ptr<CollegeDetailViewController> weak =
            std::static_pointer_cast<CollegeDetailViewController>(shared_from_this());
        videoController_->onGoBack = [weak] {
            if (auto page = weak.lock()) page->goBack();
        };
        videoController_->onWillEnterFullScreen = [weak] {
            ns::log("切换为全屏模式");
            if (auto page = weak.lock(); page && page->webView_) page->webView_->setHidden(true);
        };
        videoController_->onWillLeaveFullScreen = [weak] {
            ns::log("切换为竖屏模式");
            if (auto page = weak.lock(); page && page->webView_) page->webView_->setHidden(false);
        };
        videoController_->showInView(view());
    }
    videoController_->playVideoItem(video_);
}

void CollegeDetailViewController::beginFullScreen() {
    CollegeRotation::allow(true);
}

void CollegeDetailViewController::goBack() {
    auto self = shared_from_this();  // popping lets go of the page
    // The default (dark) style goes on before the pop, while the page is still on top.
    ui::Application::shared().setStatusBarStyle(0, false);
    if (auto navigation = navigationController()) {
        // The bar goes back as the page found it before the pop: the pop runs the revealed
        // screen's viewWillAppear at once, and that screen has the last word on its bars.
        navigation->setNavigationBarHidden(navigationBarWasHidden_, true);
        navigation->popViewControllerAnimated(true);
    }
    ns::UserDefaults::standard().setObject(
        media::VideoPlayerController::kScreenLockDefaultsKey, 0);
    videoController_.reset();
}

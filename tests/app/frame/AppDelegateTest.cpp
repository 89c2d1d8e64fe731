// Launch, the sharing registrations, incoming URLs and the allowed orientations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/AppDelegate.h"
#include "app/frame/LoginViewController.h"
#include "app/frame/StartUpViewController.h"
#include "platform/share/SocialShare.h"
#include "platform/ui/ImageView.h"
#include "tests/app/frame/FrameTestSupport.h"
#include "tests/support/HeldReplies.h"

namespace {

using frametest::App;
using frametest::success;

// A reply with userVersion 0; after it the start screen leads to the login screen.
const std::string kNotSignedIn = success({{"userVersion", 0}});

// Null when the driver's delegate is not an AppDelegate; the tests ASSERT on that where it
// matters.
std::shared_ptr<AppDelegate> appDelegate(automation::AppDriver& driver) {
    return std::dynamic_pointer_cast<AppDelegate>(driver.delegate());
}

TEST(AppDelegate, LaunchShowsTheStartScreenInAWhiteKeyWindowUntilTheServerAnswers) {
    App app;
    test::HeldReplies held;
    // Holding the first request keeps the start screen up while the window is checked.
    app.server.route("index/index", held.handler());
    auto& driver = app.launch();

    auto delegate = appDelegate(driver);
    ASSERT_TRUE(delegate);
    auto window = delegate->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window, ui::Application::shared().keyWindow());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->backgroundColor(), ui::Color::white());
    EXPECT_EQ(window->frame(), (ui::Rect{0, 0, 375, 667}));
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), 1);
    EXPECT_EQ(delegate->root(), nullptr);

    ASSERT_TRUE(app.rootAs<StartUpViewController>());
    auto images = driver.findByClass<ui::ImageView>();
    ASSERT_FALSE(images.empty());
    ASSERT_TRUE(images.back()->image());
    EXPECT_EQ(images.back()->image()->name(), "start page");
    EXPECT_EQ(images.back()->frame(), (ui::Rect{0, 0, 375, 667}));

    // Waits until the request has arrived before answering it; release(0, …) answers the first
    // held one.
    ASSERT_TRUE(held.waitForArrivals(1));
    held.release(0, {200, kNotSignedIn});
    ASSERT_TRUE(driver.waitForRequest("index/index"));
    // The login screen becomes the root of the stack only once the server has answered.
    EXPECT_TRUE(app.stackRootAs<LoginViewController>());
}

TEST(AppDelegate, RegistersTheFourSharingServicesInOrderWithTheBuildSettings) {
    App app;
    app.server.route("index/index", {200, kNotSignedIn});
    // The registrations are cleared during launch before the delegate registers, so the list holds
    // only those of this launch.
    auto& driver = app.launch([] { share::SocialShare::shared().resetForTesting(); });
    ASSERT_TRUE(driver.waitForRequest("index/index"));

    const auto& sharing = AppConfig::sharing();
    // Order counts: the first entry has only a key, the other three a key, a secret or key, and a
    // link or redirect, all from the build's sharing settings.
    const std::vector<share::SocialShare::Registration> expected{
        {"service", sharing.serviceKey, "", ""},
        {"wechat", sharing.weChatAppId, sharing.weChatAppSecret, sharing.webURL},
        {"qq", sharing.qqAppId, sharing.qqAppKey, sharing.webURL},
        {"sina", sharing.weiboAppKey, sharing.weiboAppSecret, sharing.weiboRedirectURL},
    };
    EXPECT_EQ(share::SocialShare::shared().registrations(), expected);
}

TEST(AppDelegate, HandsIncomingUrlsToTheSharingServiceAndAnswersWhatItSays) {
    App app;
    app.server.route("index/index", {200, kNotSignedIn});
    auto& driver = app.launch([] { share::SocialShare::shared().resetForTesting(); });
    ASSERT_TRUE(driver.waitForRequest("index/index"));
    const auto& sharing = AppConfig::sharing();

    struct Case {
        std::string url;
        bool handled;
    };
    // The first three addresses are built from the registered ids and keys and are handled; the
    // others are refused.
    const std::vector<Case> cases{
        {sharing.weChatAppId + "://platformId=wechat", true},
        {"tencent" + sharing.qqAppId + "://qzapp/mqzone/0", true},
        {"wb" + sharing.weiboAppKey + "://response?id=1", true},
        {"https://www.example.com/page", false},
        {"vantoro://open", false},
    };
    // The return value is passed on from the sharing service.
    for (const auto& c : cases) {
        EXPECT_EQ(ui::Application::shared().openURLFromOutside(c.url, "com.example.other"),
                  c.handled)
            << c.url;
    }
}

TEST(AppDelegate, AllowsPortraitOnlyUntilRotationIsSwitchedOnAndNeverUpsideDown) {
    App app;
    app.server.route("index/index", {200, kNotSignedIn});
    auto& driver = app.launchAndStart();
    auto delegate = appDelegate(driver);
    auto& application = ui::Application::shared();
    // The upside-down bit must stay clear of the mask whether rotation is on or off.
    const unsigned upsideDown = ui::orientationMask(ui::Orientation::PortraitUpsideDown);

    EXPECT_FALSE(delegate->allowRotation());
    EXPECT_EQ(delegate->supportedInterfaceOrientationsForWindow(application, nullptr), 2u);
    // A rotation the mask leaves out is refused, and the interface stays portrait.
    EXPECT_FALSE(driver.rotate(ui::Orientation::LandscapeLeft));
    EXPECT_EQ(application.interfaceOrientation(), ui::Orientation::Portrait);

    delegate->setAllowRotation(true);
    // The answer does not depend on which window is passed: null gives the same mask.
    EXPECT_EQ(delegate->supportedInterfaceOrientationsForWindow(application, driver.window().get()),
              26u);
    EXPECT_EQ(delegate->supportedInterfaceOrientationsForWindow(application, nullptr) & upsideDown,
              0u);
    EXPECT_TRUE(driver.rotate(ui::Orientation::LandscapeRight));
    EXPECT_FALSE(driver.rotate(ui::Orientation::PortraitUpsideDown));
    EXPECT_TRUE(driver.rotate(ui::Orientation::Portrait));

    // Switching rotation off again narrows the mask back.
    delegate->setAllowRotation(false);
    EXPECT_EQ(delegate->supportedInterfaceOrientationsForWindow(application, nullptr), 2u);
}

TEST(AppDelegate, ASecondDelegateInstallsANewStartScreenInTheKeyWindow) {
    App app;
    app.server.route("index/index", {200, kNotSignedIn});
    auto& driver = app.launchAndStart();
    auto first = appDelegate(driver);
    auto window = first->window();
    ASSERT_TRUE(app.stackRootAs<LoginViewController>());
    // Setting the style to 0 shows that the new start screen sets it back to 1.
    ui::Application::shared().setStatusBarStyle(0, false);

    auto second = std::make_shared<AppDelegate>();
    // The second delegate puts its start screen into the key window it finds, without a window of
    // its own, and leaves the first delegate's window in place.
    second->setRootViewController();
    EXPECT_TRUE(app.rootAs<StartUpViewController>());
    EXPECT_EQ(second->window(), nullptr);
    EXPECT_EQ(first->window(), window);
    EXPECT_EQ(ui::Application::shared().keyWindow(), window);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), 1);

    // The new start screen synchronises again.
    ASSERT_TRUE(driver.waitForRequests("index/index", 2));
    EXPECT_TRUE(app.stackRootAs<LoginViewController>());
}

}  // namespace

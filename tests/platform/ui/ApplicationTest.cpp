/*
 * Tests the shared Application with a delegate that is registered by class name and launched
 * afresh for each test. It covers launch and the key window, device and interface orientation,
 * orientation keepers, URLs in both directions, layout on each run-loop pass, termination and
 * reset, and system volume and brightness. The delegate's answer to
 * supportedInterfaceOrientationsForWindow decides which device turns the interface follows. Tests
 * flip its allowRotation flag and call setDeviceOrientation or attemptRotationToDeviceOrientation.
 * They then check the interface orientation together with the screen bounds and the window and
 * root view frames, which take its shape.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "tests/platform/ui/ControllerTestSupport.h"

namespace {

using testing::ElementsAre;
using ui::Orientation;

// A delegate like the app's: a window at launch, and landscape only while a flag is on.
class TestDelegate : public ui::ApplicationDelegate {
  public:
    bool didFinishLaunchingWithOptions(ui::Application&,
                                       const std::map<std::string, std::string>&) override {
        // The window is made at launch, so after launchForTesting it is key and is the only
        // window.
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        return true;
    }
    bool openURL(ui::Application&, const std::string& url, const std::string&,
                 const std::any&) override {
        urls.push_back(url);
        // Records every URL it is given and accepts only those that begin with "wx".
        return url.rfind("wx", 0) == 0;
    }
    unsigned supportedInterfaceOrientationsForWindow(ui::Application&, ui::Window*) override {
        // Counts each question, so a test can see that a turn consulted the delegate; the two
        // masks are used as they stand, and the Rotation cases show which orientations each lets
        // through.
        ++maskQuestions;
        return allowRotation ? 26u : 2u;
    }
    void applicationWillTerminate(ui::Application& application) override {
        // Records the key window at the moment the delegate hears of termination; nothing is
        // recorded when no vector was given.
        if (terminations) terminations->push_back(application.keyWindow().get());
    }

    std::shared_ptr<ui::Window> window;
    std::vector<std::string> urls;
    bool allowRotation = false;
    int maskQuestions = 0;
    // The key window each time the delegate was told the app ends; outlives the delegate.
    std::shared_ptr<std::vector<const ui::Window*>> terminations;
};

class App : public uitest::ControllerTest {
  protected:
    void SetUp() override {
        // Registration makes the name "TestDelegate" known, and launchForTesting creates the
        // delegate from that name.
        UI_REGISTER_CLASS(ui::ClassRegistry::shared(), TestDelegate);
        ASSERT_TRUE(app().launchForTesting("TestDelegate"));
        // The test keeps its own pointer; the terminate and reset tests drop it to show that the
        // application lets go too.
        delegate = std::dynamic_pointer_cast<TestDelegate>(app().delegate());
        ASSERT_NE(delegate, nullptr);
    }

    static ui::Application& app() { return ui::Application::shared(); }

    std::shared_ptr<TestDelegate> delegate;
};

TEST_F(App, LaunchCreatesTheDelegateByNameAndItsWindowBecomesKey) {
    EXPECT_EQ(app().keyWindow(), delegate->window);
    EXPECT_THAT(app().windows(), ElementsAre(delegate->window));
    EXPECT_EQ(delegate->window->frame(), (ui::Rect{0, 0, 375, 667}));
    // An unknown class name makes the launch fail.
    EXPECT_FALSE(app().launchForTesting("NoSuchDelegate"));
    EXPECT_EQ(app().delegate(), delegate) << "a failed launch leaves the delegate alone";
}

// The device turns; the interface follows only where the delegate's mask allows.
struct TurnCase {
    const char* name;
    bool allowRotation;
    Orientation device;
    Orientation expectedInterface;
    ui::Rect expectedScreen;
};

class Rotation : public App, public testing::WithParamInterface<TurnCase> {};

TEST_P(Rotation, FollowsTheDeviceOnlyIntoAllowedOrientations) {
    const TurnCase& c = GetParam();
    delegate->allowRotation = c.allowRotation;
    // The count before the turn, to show that setDeviceOrientation asked the delegate again.
    const int asked = delegate->maskQuestions;

    app().setDeviceOrientation(c.device);

    EXPECT_GT(delegate->maskQuestions, asked);
    // The device orientation is kept as given, even when the interface refuses to follow.
    EXPECT_EQ(app().deviceOrientation(), c.device);
    EXPECT_EQ(app().interfaceOrientation(), c.expectedInterface);
    // Screen, window and root view all take the interface's shape: 667 × 375 in landscape and 375
    // × 667 otherwise.
    EXPECT_EQ(ui::Screen::main().bounds(), c.expectedScreen);
    EXPECT_EQ(delegate->window->frame(), c.expectedScreen);
    EXPECT_EQ(delegate->window->rootViewController()->view()->frame(), c.expectedScreen);
}

const ui::Rect kPortrait{0, 0, 375, 667};
const ui::Rect kLandscape{0, 0, 667, 375};
// With the flag on, both landscapes are allowed, but upside down still leaves the interface in
// portrait.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rotation,
    testing::Values(TurnCase{"PortraitOnlyRefusesLandscape", false, Orientation::LandscapeLeft,
                             Orientation::Portrait, kPortrait},
                    TurnCase{"RotationFlagAllowsLandscapeLeft", true, Orientation::LandscapeLeft,
                             Orientation::LandscapeLeft, kLandscape},
                    TurnCase{"RotationFlagAllowsLandscapeRight", true, Orientation::LandscapeRight,
                             Orientation::LandscapeRight, kLandscape},
                    TurnCase{"UpsideDownIsNeverAllowed", true, Orientation::PortraitUpsideDown,
                             Orientation::Portrait, kPortrait}),
    [](const testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

TEST_F(App, TurningTheFlagOffBringsTheInterfaceBackToPortraitWhenAskedAgain) {
    delegate->allowRotation = true;
    app().setDeviceOrientation(Orientation::LandscapeLeft);
    ASSERT_EQ(app().interfaceOrientation(), Orientation::LandscapeLeft);

    delegate->allowRotation = false;
    // Changing the flag alone turns nothing; the interface goes back only when the application is
    // asked to try again.
    app().attemptRotationToDeviceOrientation();

    EXPECT_EQ(app().interfaceOrientation(), Orientation::Portrait);
    EXPECT_EQ(ui::Screen::main().bounds(), kPortrait);
}

TEST_F(App, ReturningToAScreenThatForbidsLandscapeTurnsTheInterfaceBack) {
    // A list that keeps the app in portrait, and a course page that allows landscape.
    auto list = recorder("List");
    // The list forbids landscape each time it is about to appear, and the course allows it once
    // its view loads, so pushing and then popping flips the flag.
    list->onWillAppear = [&] { delegate->allowRotation = false; };
    auto course = recorder("Course");
    course->onDidLoad = [&] { delegate->allowRotation = true; };
    auto navigation = ui::NavigationController::initWithRootViewController(list);
    delegate->window->setRootViewController(navigation);
    navigation->pushViewController(course, true);
    app().setDeviceOrientation(Orientation::LandscapeLeft);
    ASSERT_EQ(app().interfaceOrientation(), Orientation::LandscapeLeft);
    // In landscape the course view starts 64 down and fills the rest of the height: 375 − 64 =
    // 311.
    EXPECT_EQ(course->view()->frame(), (ui::Rect{0, 64, 667, 311}));

    // Popping makes the list appear, which turns the flag off. The interface then returns to
    // portrait on its own while the device stays in landscape, and the list view is 667 − 64 = 603
    // tall.
    navigation->popViewControllerAnimated(true);

    EXPECT_EQ(app().interfaceOrientation(), Orientation::Portrait);
    EXPECT_EQ(app().deviceOrientation(), Orientation::LandscapeLeft);
    EXPECT_EQ(list->view()->frame(), (ui::Rect{0, 64, 375, 603}));
    // The hooks capture the fixture by reference, so they are cleared before the test ends.
    list->onWillAppear = nullptr;
    course->onDidLoad = nullptr;
}

TEST_F(App, ObserversOfTheDeviceTurnSeeTheInterfaceAlreadyTurned) {
    delegate->allowRotation = true;
    auto observer = std::make_shared<int>();
    ui::Rect seen;
    // The device notification is posted only after the window has turned, so the observer already
    // sees landscape bounds.
    ns::NotificationCenter::defaultCenter().addObserver(
        observer, "UIDeviceOrientationDidChangeNotification",
        [&](const ns::Notification&) { seen = delegate->window->bounds(); });

    app().setDeviceOrientation(Orientation::LandscapeRight);

    EXPECT_EQ(seen, kLandscape);
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

// Something on screen that keeps the interface (a locked player) stops device turns from
// turning it, but not a turn away from an orientation that is no longer allowed.
TEST_F(App, AKeeperHoldsTheInterfaceUntilItLetsGoOrItsOrientationIsForbidden) {
    delegate->allowRotation = true;
    std::vector<Orientation> turnedTo;
    auto observer = std::make_shared<int>();
    ns::NotificationCenter::defaultCenter().addObserver(
        observer, ui::Application::kDidChangeStatusBarOrientationNotification,
        [&](const ns::Notification&) { turnedTo.push_back(app().interfaceOrientation()); });
    bool keeps = true;
    auto keeper = std::make_shared<int>();
    // While the keeper lives and its callback returns true, device turns leave the interface as it
    // is.
    app().addOrientationKeeper(keeper, [&] { return keeps; });

    // Trace: the keeper holds portrait against LandscapeRight. Letting go and asking again turns
    // the interface to LandscapeRight, and keeping again holds it against Portrait. Forbidding
    // landscape turns it back despite the keeper, and with the keeper gone LandscapeLeft goes
    // through.
    app().setDeviceOrientation(Orientation::LandscapeRight);
    EXPECT_EQ(app().interfaceOrientation(), Orientation::Portrait);
    EXPECT_EQ(delegate->window->frame(), kPortrait) << "the window keeps the screen's shape";

    keeps = false;
    app().attemptRotationToDeviceOrientation();
    EXPECT_EQ(app().interfaceOrientation(), Orientation::LandscapeRight);
    keeps = true;
    app().setDeviceOrientation(Orientation::Portrait);
    EXPECT_EQ(app().interfaceOrientation(), Orientation::LandscapeRight);
    delegate->allowRotation = false;
    app().attemptRotationToDeviceOrientation();
    EXPECT_EQ(app().interfaceOrientation(), Orientation::Portrait) << "landscape is forbidden now";

    delegate->allowRotation = true;
    keeper.reset();
    app().setDeviceOrientation(Orientation::LandscapeLeft);
    EXPECT_EQ(app().interfaceOrientation(), Orientation::LandscapeLeft) << "a keeper gone keeps nothing";
    // Only real interface changes post the status bar notification: the three turns above, and
    // nothing for the turns that were held.
    EXPECT_THAT(turnedTo, ElementsAre(Orientation::LandscapeRight, Orientation::Portrait,
                                      Orientation::LandscapeLeft));
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(App, URLsFromOutsideGoToTheDelegateAndOutgoingOnesAreChecked) {
    EXPECT_TRUE(app().openURLFromOutside("wx1234://oauth"));
    EXPECT_FALSE(app().openURLFromOutside("unknown://x"));
    EXPECT_THAT(delegate->urls, ElementsAre("wx1234://oauth", "unknown://x"));

    // Only these schemes count as installed for canOpenURL and openURL.
    app().setInstalledSchemesForTesting({"wechat", "tel"});
    struct Case {
        const char* url;
        bool canOpen;
    };
    for (const Case& c :
         {Case{"wechat://wx0123", true}, Case{"WeChat://x", true}, Case{"tel://4000000000", true},
          Case{"sinaweibosso://wb1", false}, Case{"no scheme", false}}) {
        // Scheme matching ignores case, so "WeChat" matches "wechat", and a string with no scheme
        // cannot be opened; openURL answers as canOpenURL does.
        EXPECT_EQ(app().canOpenURL(c.url), c.canOpen) << c.url;
        EXPECT_EQ(app().openURL(c.url), c.canOpen) << c.url;
    }
    EXPECT_EQ(app().openedURLs().size(), 5u);
}

TEST_F(App, EveryPassOfTheMainLoopLaysOutTheWindows) {
    struct Counting : ui::View {
        int layouts = 0;
        // Only counts the calls; it lays out no children.
        void layoutSubviews() override { ++layouts; }
    };
    auto view = std::make_shared<Counting>();
    delegate->window->rootViewController()->view()->addSubview(view);
    view->setNeedsLayout();

    // One pass lays out the marked view once and clears its flag.
    ns::RunLoop::main().runPending();

    EXPECT_EQ(view->layouts, 1);
    EXPECT_FALSE(view->needsLayout());
}

// How the program ends: the delegate hears it while its window is still key, then the delegate
// and the windows go; the device's settings stay for whatever comes next.
TEST_F(App, TerminateTellsTheDelegateOnceThenLetsGoOfItAndItsWindows) {
    // Shared with the delegate, so the record outlives it.
    auto terminations = std::make_shared<std::vector<const ui::Window*>>();
    delegate->terminations = terminations;
    const ui::Window* shown = delegate->window.get();
    std::weak_ptr<TestDelegate> told = delegate;
    std::weak_ptr<ui::Window> window = delegate->window;
    // Set to show that terminate keeps device settings, which resetForTesting below does not.
    app().setStatusBarStyle(1, false);
    // Drops the test's pointer, so told and window expire only if the application lets go as well.
    delegate.reset();

    app().terminate();

    // The delegate is told exactly once, while its window is still key.
    EXPECT_EQ(*terminations, std::vector<const ui::Window*>{shown});
    EXPECT_TRUE(told.expired());
    EXPECT_TRUE(window.expired());
    EXPECT_EQ(app().delegate(), nullptr);
    EXPECT_EQ(app().keyWindow(), nullptr);
    EXPECT_TRUE(app().windows().empty());
    EXPECT_EQ(app().statusBarStyle(), 1);
}

TEST_F(App, ResetForgetsTheDelegateWindowsAndOrientation) {
    delegate->allowRotation = true;
    app().setDeviceOrientation(Orientation::LandscapeLeft);
    app().setStatusBarStyle(1, false);
    std::weak_ptr<ui::Window> window = delegate->window;
    delegate.reset();

    // Reset goes further than terminate: the interface and screen return to portrait and the
    // status bar style returns to 0.
    app().resetForTesting();

    EXPECT_EQ(app().delegate(), nullptr);
    EXPECT_EQ(app().keyWindow(), nullptr);
    EXPECT_TRUE(app().windows().empty());
    EXPECT_TRUE(window.expired());
    EXPECT_EQ(app().interfaceOrientation(), Orientation::Portrait);
    EXPECT_EQ(ui::Screen::main().bounds(), kPortrait);
    EXPECT_EQ(app().statusBarStyle(), 0);
}

}  // namespace

namespace {

TEST_F(App, VolumeAndBrightnessStayWithinZeroAndOne) {
    int volumeChanges = 0;
    auto owner = std::make_shared<int>();
    ns::NotificationCenter::defaultCenter().addObserver(
        owner, ui::Application::kSystemVolumeDidChangeNotification,
        [&](const ns::Notification&) { ++volumeChanges; });
    struct Case {
        double set, expected;
    };
    // Not a number leaves the value as it was.
    const Case cases[] = {{0.3, 0.3}, {std::nan(""), 0.3}, {1.7, 1.0}, {-0.2, 0.0}, {1.0, 1.0}};
    // Trace: 0.3 is a change; NaN leaves 0.3; 1.7 clamps to 1.0; −0.2 clamps to 0.0; and 1.0
    // changes it back from 0.0. That makes four changes, each posted once for the volume.
    for (const auto& c : cases) {
        app().setSystemVolume(c.set);
        app().setScreenBrightness(c.set);
        EXPECT_DOUBLE_EQ(app().systemVolume(), c.expected) << c.set;
        EXPECT_DOUBLE_EQ(app().screenBrightness(), c.expected) << c.set;
    }
    EXPECT_EQ(volumeChanges, 4) << "only real changes are posted";
}

TEST_F(App, ATurnedDeviceTurnsTheInterfaceOnlyWhenAllowed) {
    int turns = 0;
    auto owner = std::make_shared<int>();
    ns::NotificationCenter::defaultCenter().addObserver(
        owner, "UIDeviceOrientationDidChangeNotification", [&](const ns::Notification&) { ++turns; });
    // The first turn is refused and the second allowed, yet both post the device notification,
    // which follows the device and not the interface; so turns is 2.
    app().setDeviceOrientation(Orientation::LandscapeRight);
    EXPECT_EQ(app().interfaceOrientation(), Orientation::Portrait);
    delegate->allowRotation = true;
    app().setDeviceOrientation(Orientation::LandscapeRight);
    EXPECT_EQ(app().interfaceOrientation(), Orientation::LandscapeRight);
    EXPECT_EQ(delegate->window->frame(), (ui::Rect{0, 0, 667, 375}));
    EXPECT_EQ(turns, 2);
}

TEST_F(App, ResetWakesTheIdleTimerAndCentresVolumeAndBrightness) {
    app().setIdleTimerDisabled(true);
    app().setSystemVolume(0.9);
    app().setScreenBrightness(0.1);
    // Reset sets volume and brightness to 0.5 and lets the idle timer run again.
    app().resetForTesting();
    EXPECT_FALSE(app().isIdleTimerDisabled());
    EXPECT_DOUBLE_EQ(app().systemVolume(), 0.5);
    EXPECT_DOUBLE_EQ(app().screenBrightness(), 0.5);
}

}  // namespace

/*
 * Tests test::Environment, the per-test guard. When it ends it fails the test over any timer,
 * delayed perform, posted task or background job still pending, and it gives each test a fresh run
 * loop, screen, sandbox and set of process-wide services. Environments nest: the inner one
 * replaces each service while it lives and brings back the outer one's, unchanged, when it ends.
 * EXPECT_NONFATAL_FAILURE catches the environment's own failure, so the leak tests pass only when
 * that exact message is reported.
 */
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/BackgroundPool.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Application.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/ImageTesting.h"

namespace {

TEST(TestEnvironment, FailsATestThatLeavesATimerBehind) {
    // The environment ends at the closing brace of the block with the one-second perform still
    // queued, and the failure is raised at that point.
    EXPECT_NONFATAL_FAILURE(
        {
            test::Environment environment;
            ns::RunLoop::main().performAfterDelay(1, [] {});
        },
        "the test left work behind: 1 timer or delayed perform");
}

TEST(TestEnvironment, FailsATestThatLeavesABackgroundJobBehind) {
    EXPECT_NONFATAL_FAILURE(
        {
            std::promise<void> letGo;
            test::Environment environment;
            // The job is held until after the check, so any wait would be waited out in full.
            environment.setBackgroundDrainLimit(0);
            ns::BackgroundPool::shared().post([held = letGo.get_future().share()] { held.wait(); },
                                              [] {});
            environment.finish();
            letGo.set_value();
        },
        "the test left work behind: 1 background job");
}

// A job is under way until its reply has run on the main loop, or was dropped with the loop's
// work: a test that waited for the reply finds nothing left.
TEST(TestEnvironment, ABackgroundJobIsUnderWayUntilItsReplyRanOrWasDropped) {
    test::Environment environment;
    auto& pool = ns::BackgroundPool::shared();
    // A job with empty work and an empty reply.
    pool.post([] {}, [] {});
    ASSERT_TRUE(pool.waitUntilWorkDone(10));
    // The work has finished on the pool, but its reply still sits on the main loop as a posted
    // task, so both count.
    EXPECT_EQ(test::Environment::leftovers(), "1 posted task, 1 background job");
    // Running the reply ends the job.
    ns::RunLoop::main().runPending();
    EXPECT_EQ(test::Environment::leftovers(), "");

    pool.post([] {}, [] {});
    ASSERT_TRUE(pool.waitUntilWorkDone(10));
    // This time the reply is never run; after useManualClock the pool must count nothing pending,
    // which is the dropped case in the comment above.
    ns::RunLoop::main().useManualClock();
    EXPECT_EQ(pool.pendingCount(), 0u);
}

TEST(TestEnvironment, TimedWorkThatEndedLeavesNothingBehind) {
    test::Environment environment;
    ns::RunLoop::main().performAfterDelay(1, [] {});
    auto repeating = ns::Timer::scheduledTimer(0.5, true, [](ns::Timer&) {});
    // One second runs the one-shot perform at 1 and the repeating timer at 0.5 and 1; the
    // repeating timer leaves nothing pending only once it is invalidated.
    ns::RunLoop::main().advance(1);
    repeating->invalidate();
    EXPECT_EQ(test::Environment::leftovers(), "");
}

TEST(TestEnvironment, StartsEachTestFromAFreshPlatform) {
    {
        // The first environment sets a 320 × 568 screen, shows a window, records an animation and
        // moves its clock to 5; none of that may outlast it.
        test::Environment environment({320, 568});
        auto window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        ui::AnimationRecorder::shared().record({"animate", "", "", 1});
        ns::RunLoop::main().advance(5);
        EXPECT_EQ(ui::Screen::main().bounds().width, 320);
    }
    test::Environment environment;
    EXPECT_TRUE(ui::Application::shared().windows().empty());
    EXPECT_TRUE(ui::AnimationRecorder::shared().entries().empty());
    // A fresh environment starts the manual clock at 0 and the screen at the default width of 375.
    EXPECT_EQ(ns::RunLoop::main().now(), 0);
    EXPECT_EQ(ui::Screen::main().bounds().width, 375);
    EXPECT_TRUE(ns::RunLoop::main().hasManualClock());
}

// Reads the current override: exchangeSettings swaps in empty settings and returns the ones in
// force, which are put back straight away.
net::Reachability::Override reachabilityOverride() {
    auto settings = net::Reachability::exchangeSettings({});
    const auto override = settings.override;
    net::Reachability::exchangeSettings(std::move(settings));
    return override;
}

// Each process-wide service is the environment's own while it lives, and the one of the run
// around it comes back when it goes: nothing one test does to them reaches another.
TEST(TestEnvironment, EveryServiceComesBackAsItWasWhenAnEnvironmentInsideGoes) {
    // The outer state touched below is a key window, an opened URL, a tab item colour, a class
    // registration, an animation entry, a default, a cached image, a photo folder, a reachability
    // override and a notification observer, plus the addresses of the HTTP client and the
    // background pool.
    test::Environment outer({320, 568});
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    ui::Application::shared().openURL("tel:1");
    ui::TabBarItem::appearance().setTitleTextColor(ui::Color::white(), ui::ControlState::Normal);
    ui::ClassRegistry::shared().registerClass<ui::ViewController>("Outer");
    ui::AnimationRecorder::shared().record({"animate", "", "", 1});
    ns::UserDefaults::standard().setObject("who", "outer");
    ui::ImageCache::shared().storeImageData("http://a/1.png", uitest::pngBytes(1, 1));
    ui::ImagePickerController::setPhotoLibraryFolder("/outer/pictures");
    net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
    // The observer lives for the whole test, so the outer centre still counts it after the inner
    // environment is gone.
    auto observer = std::make_shared<int>(0);
    ns::NotificationCenter::defaultCenter().addObserver(observer, "Outer", [](const auto&) {});
    const auto outerClient = &net::HttpClient::shared();
    const auto outerPool = &ns::BackgroundPool::shared();

    std::filesystem::path innerSandbox;
    {
        // Inside, each of those services reads as new: a separate sandbox that is the sandbox
        // root, a photo folder defaulting to its Pictures, and distinct client and pool objects.
        test::Environment inner;
        innerSandbox = inner.sandbox();
        EXPECT_NE(inner.sandbox(), outer.sandbox());
        EXPECT_EQ(ns::Sandbox::root(), inner.sandbox());
        EXPECT_TRUE(ui::Application::shared().windows().empty());
        EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
        EXPECT_FALSE(ui::TabBarItem::appearance().titleTextColor(ui::ControlState::Normal));
        EXPECT_FALSE(ui::ClassRegistry::shared().contains("Outer"));
        EXPECT_TRUE(ui::AnimationRecorder::shared().entries().empty());
        EXPECT_FALSE(ns::UserDefaults::standard().objectForKey("who"));
        EXPECT_FALSE(ui::ImageCache::shared().imageFromMemoryCache("http://a/1.png"));
        EXPECT_EQ(ui::ImagePickerController::photoLibraryFolder(), inner.sandbox() / "Pictures");
        EXPECT_EQ(reachabilityOverride(), net::Reachability::Override::None);
        EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCountForTesting(), 0u);
        EXPECT_NE(&net::HttpClient::shared(), outerClient);
        EXPECT_NE(&ns::BackgroundPool::shared(), outerPool);
        EXPECT_EQ(ui::Screen::main().bounds().width, 375);

        // Writes made inside must vanish with the inner environment.
        ui::ClassRegistry::shared().registerClass<ui::ViewController>("Inner");
        ns::UserDefaults::standard().setObject("who", "inner");
    }
    // The inner sandbox folder is deleted when the inner environment ends.
    EXPECT_FALSE(std::filesystem::exists(innerSandbox));
    EXPECT_EQ(ns::Sandbox::root(), outer.sandbox());
    EXPECT_EQ(ui::Application::shared().keyWindow(), window);
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    EXPECT_TRUE(ui::TabBarItem::appearance().titleTextColor(ui::ControlState::Normal));
    EXPECT_TRUE(ui::ClassRegistry::shared().contains("Outer"));
    EXPECT_FALSE(ui::ClassRegistry::shared().contains("Inner"));
    EXPECT_EQ(ui::AnimationRecorder::shared().entries().size(), 1u);
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey("who"), "outer");
    EXPECT_TRUE(ui::ImageCache::shared().imageFromMemoryCache("http://a/1.png"));
    EXPECT_EQ(ui::ImagePickerController::photoLibraryFolder(), "/outer/pictures");
    EXPECT_EQ(reachabilityOverride(), net::Reachability::Override::NoNetwork);
    EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCountForTesting(), 1u);
    EXPECT_EQ(&net::HttpClient::shared(), outerClient);
    EXPECT_EQ(&ns::BackgroundPool::shared(), outerPool);
    EXPECT_EQ(ui::Screen::main().bounds().width, 320);
}

}  // namespace

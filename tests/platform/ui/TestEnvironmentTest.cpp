#include "tests/support/TestEnvironment.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

TEST(TestEnvironment, FailsATestThatLeavesATimerBehind) {
    EXPECT_NONFATAL_FAILURE(
        {
            test::Environment environment;
            ns::RunLoop::main().performAfterDelay(1, [] {});
        },
        "the test left work behind: 1 timer or delayed perform");
}

TEST(TestEnvironment, TimedWorkThatEndedLeavesNothingBehind) {
    test::Environment environment;
    ns::RunLoop::main().performAfterDelay(1, [] {});
    auto repeating = ns::Timer::scheduledTimer(0.5, true, [](ns::Timer&) {});
    ns::RunLoop::main().advance(1);
    repeating->invalidate();
    EXPECT_EQ(test::Environment::leftovers(), "");
}

TEST(TestEnvironment, StartsEachTestFromAFreshPlatform) {
    {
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
    EXPECT_EQ(ns::RunLoop::main().now(), 0);
    EXPECT_EQ(ui::Screen::main().bounds().width, 375);
    EXPECT_TRUE(ns::RunLoop::main().hasManualClock());
}

}  // namespace

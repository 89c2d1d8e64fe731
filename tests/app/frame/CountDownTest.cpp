// The send-code button's countdown, on the manual clock.

#include <gtest/gtest.h>

#include <string>

#include "app/frame/ButtonCountDown.h"
#include "app/frame/Theme.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Counts TouchUpInside events, so a test sees whether the button took a tap while counting down.
struct TapCounter {
    void tapped() { ++count; }
    int count = 0;
};

const ui::Color kEndColour = ThemeBlue();
// Grey used while counting; the end colour is the theme blue.
const ui::Color kCountColour = ui::Color::rgb(153, 153, 153);

class CountDown : public test::EnvironmentTest {
  protected:
    void SetUp() override {
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({100, 300, 120, 40});
        button->setTitle("发送验证码", ui::ControlState::Normal);
        button->addTarget(taps, &TapCounter::tapped, ui::ControlEvent::TouchUpInside);
        window->rootViewController()->view()->addSubview(button);
    }
    // The idle title and the "s" suffix stay the same throughout; only the number of seconds
    // changes.
    void start(int64_t seconds) {
        ButtonCountDown::startWithTime(button, seconds, "发送验证码", "s", kEndColour,
                                       kCountColour);
    }
    void advance(double seconds) { ns::RunLoop::main().advance(seconds); }
    // A finger on the button, as a user would tap it.
    int tapsAfterTapping() {
        // The tap goes through the window, so a disabled button counts nothing.
        window->sendTap({160, 320});
        return taps->count;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<TapCounter> taps = std::make_shared<TapCounter>();
};

TEST_F(CountDown, CountsTheSecondsDownAndGivesTheButtonBackAfterwards) {
    start(60);
    // The first title comes from work queued on the run loop, so it has to run first.
    ns::RunLoop::main().runPending();
    EXPECT_EQ(button->currentTitle(), "(60s)");
    EXPECT_EQ(button->currentTitleColor(), kCountColour);
    EXPECT_EQ(tapsAfterTapping(), 0);

    advance(50);
    EXPECT_EQ(button->currentTitle(), "(10s)");
    advance(1);
    // Seconds are padded to two digits: 9 shows as "(09s)".
    EXPECT_EQ(button->currentTitle(), "(09s)");
    advance(8);
    EXPECT_EQ(button->currentTitle(), "(01s)");
    EXPECT_EQ(tapsAfterTapping(), 0);

    // At 60 s the idle title and end colour return and taps reach the target again.
    advance(1);
    EXPECT_EQ(button->currentTitle(), "发送验证码");
    EXPECT_EQ(button->currentTitleColor(), kEndColour);
    EXPECT_EQ(tapsAfterTapping(), 1);

    // Nothing fires after the end: the title stays put.
    advance(120);
    EXPECT_EQ(button->currentTitle(), "发送验证码");
}

// Runs the test once for each seconds value below.
class CountDownOfNothing : public CountDown, public testing::WithParamInterface<int64_t> {};

TEST_P(CountDownOfNothing, EndsAtOnceWithoutACountdownTitle) {
    // An older title must be replaced as well, not left in place.
    button->setTitle("旧标题", ui::ControlState::Normal);
    start(GetParam());
    ns::RunLoop::main().runPending();
    EXPECT_EQ(button->currentTitle(), "发送验证码");
    EXPECT_EQ(button->currentTitleColor(), kEndColour);
    EXPECT_EQ(tapsAfterTapping(), 1);
}

// Zero and a negative count both end at once.
INSTANTIATE_TEST_SUITE_P(Seconds, CountDownOfNothing, testing::Values(0, -5));

TEST_F(CountDown, StartingAgainReplacesTheRunningCountdown) {
    start(60);
    advance(10);
    EXPECT_EQ(button->currentTitle(), "(50s)");

    // Starting again on the same button stops the first countdown before the new one counts.
    start(5);
    ns::RunLoop::main().runPending();
    EXPECT_EQ(button->currentTitle(), "(05s)");
    advance(4);
    EXPECT_EQ(button->currentTitle(), "(01s)");
    advance(1);
    EXPECT_EQ(button->currentTitle(), "发送验证码");
    EXPECT_EQ(tapsAfterTapping(), 1);

    // The first countdown would have gone on until 60 s: nothing of it comes back.
    for (int second = 0; second < 50; ++second) {
        advance(1);
        ASSERT_EQ(button->currentTitle(), "发送验证码") << "at " << 16 + second << " s";
    }
    EXPECT_TRUE(button->isUserInteractionEnabled());
}

}  // namespace

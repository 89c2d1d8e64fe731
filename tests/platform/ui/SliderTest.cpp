/*
 * Tests the slider's value clamping, finger tracking and target-action events, then the clamping
 * of ProgressView and the showing, hiding and clock-driven phase of ActivityIndicatorView. Each
 * slider test gets a 256-point-wide slider over 0…100 whose three targets append to one shared
 * Events log. Tests can therefore check the exact order of events that a sequence of calls
 * produced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Records each target-action callback as a string in arrival order; tests clear the log between
// phases so that each expectation covers only the calls after it.
class Events {
  public:
    void changed() { log.push_back("changed"); }
    void upInside() { log.push_back("up-inside"); }
    void upOutside() { log.push_back("up-outside"); }
    std::vector<std::string> log;
};

class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // 228 points of travel for the 28-point thumb: x = 14 is the minimum, 242 the maximum.
        slider = std::make_shared<ui::Slider>(ui::Rect{0, 0, 256, 30});
        // With 228 points of travel over 0…100, each value unit is 2.28 points, so x = 128 gives
        // (128 − 14) / 2.28 = 50.
        slider->setMaximumValue(100);
        slider->addTarget(events, &Events::changed, ui::ControlEvent::ValueChanged);
        slider->addTarget(events, &Events::upInside, ui::ControlEvent::TouchUpInside);
        slider->addTarget(events, &Events::upOutside, ui::ControlEvent::TouchUpOutside);
    }
    test::Environment environment;
    std::shared_ptr<ui::Slider> slider;
    std::shared_ptr<Events> events = std::make_shared<Events>();
};

TEST_F(SliderTest, ValueIsClampedToTheRangeAndCodeSendsNothing) {
    struct Case {
        double set, expected;
    };
    // NaN falls to the minimum 0 instead of passing through. Neither this call with true nor the
    // plain call below sends ValueChanged, as the empty log at the end shows.
    const Case cases[] = {{50, 50}, {150, 100}, {-3, 0}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        slider->setValue(c.set, true);
        EXPECT_DOUBLE_EQ(slider->value(), c.expected) << c.set;
    }
    slider->setValue(80);
    slider->setMaximumValue(60);
    EXPECT_DOUBLE_EQ(slider->value(), 60) << "a smaller range clamps the value again";
    slider->setMaximumValue(std::nan(""));
    EXPECT_DOUBLE_EQ(slider->maximumValue(), 60) << "an unknown maximum is ignored";
    EXPECT_TRUE(events->log.empty());
}

TEST_F(SliderTest, DraggingSendsValueChangesAndReleaseInsideOrOutside) {
    slider->beginTracking({14, 15});
    // Moving from the minimum at x = 14 to x = 128 sets the value to 50 and sends the first
    // "changed".
    slider->continueTracking({128, 15});
    slider->continueTracking({128, 20});  // no change of value, no event
    EXPECT_DOUBLE_EQ(slider->value(), 50);
    // Past the end of the track the value stops at 100; this is the second "changed".
    slider->continueTracking({400, 15});
    EXPECT_DOUBLE_EQ(slider->value(), 100);
    // x = 250 lies past the thumb's 242 maximum but still inside the 256 × 30 bounds, so the
    // release counts as inside.
    slider->endTracking({250, 15});
    EXPECT_EQ(events->log, (std::vector<std::string>{"changed", "changed", "up-inside"}));

    events->log.clear();
    slider->beginTracking({242, 15});
    slider->continueTracking({14, 15});
    // y = 90 is below the 30-point-high bounds, so the lift counts as outside, while the value 0
    // reached at x = 14 stays.
    slider->endTracking({14, 90});
    EXPECT_DOUBLE_EQ(slider->value(), 0);
    EXPECT_EQ(events->log, (std::vector<std::string>{"changed", "up-outside"}));
}

TEST_F(SliderTest, ThumbKeepsItsGripAndADisabledSliderIgnoresTheFinger) {
    slider->setValue(50);
    const ui::Rect thumb = slider->thumbRect();
    EXPECT_DOUBLE_EQ(thumb.midX(), 128);
    // Grabbed 5 points right of its centre, the thumb does not jump under the finger.
    slider->beginTracking({133, 15});
    EXPECT_DOUBLE_EQ(slider->value(), 50);
    // 22.8 points is ten units of 2.28, and the 5-point offset of the grab is kept, so the value
    // goes from 50 to 60 and not to the 62.2 that x = 155.8 would give under the thumb's centre.
    slider->continueTracking({133 + 22.8, 15});
    EXPECT_NEAR(slider->value(), 60, 1e-9);
    slider->endTracking({133, 15});

    slider->setEnabled(false);
    events->log.clear();
    // While disabled, none of begin, continue or end moves the value or sends an event; the value
    // stays at the 60 left by the drag above.
    slider->beginTracking({14, 15});
    slider->continueTracking({200, 15});
    slider->endTracking({200, 15});
    EXPECT_TRUE(events->log.empty());
    EXPECT_NEAR(slider->value(), 60, 1e-9);
}

TEST(ProgressViewTest, ProgressIsClamped) {
    ui::ProgressView progress;
    const std::pair<double, double> cases[] = {{0.25, 0.25}, {3, 1}, {-1, 0}, {std::nan(""), 0}};
    for (const auto& [set, expected] : cases) {
        // The progress is clamped to 0…1, and NaN becomes 0, with true as the second argument.
        progress.setProgress(set, true);
        EXPECT_DOUBLE_EQ(progress.progress(), expected) << set;
    }
}

TEST(ActivityIndicatorTest, ShowsOnlyWhileAnimatingAndTurnsWithTheClock) {
    test::Environment environment;
    ui::ActivityIndicatorView spinner;
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_FALSE(spinner.isHidden());
    // Time passes only through the test clock here; a quarter second of it must leave the phase at
    // 3.
    ns::RunLoop::main().advance(0.25);
    EXPECT_EQ(spinner.phase(), 3);
    spinner.stopAnimating();
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_TRUE(spinner.isHidden());
    // Turning hides-when-stopped off shows an indicator that is already stopped, at once.
    spinner.setHidesWhenStopped(false);
    EXPECT_FALSE(spinner.isHidden());
}

}  // namespace

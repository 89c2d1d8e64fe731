/*
 * Tests View's block animations and the shared AnimationRecorder against the main run loop, whose
 * clock each test moves by hand with advance. Inside an animation block the model values change at
 * once, while the presentation values ease from the old to the new over the duration. A completion
 * fires once, when the loop's time reaches the end of its duration. An animation that interrupts
 * another starts from what is drawn. The recorder logs every animation and layer transition and
 * keeps only its newest entries up to its capacity.
 */
#include "platform/ui/AnimationRecorder.h"

#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/ui/View.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

using AnimationTest = test::EnvironmentTest;

TEST_F(AnimationTest, FinalValuesAtOnceAndCompletionOnceAfterTheDuration) {
    auto view = View::initWithFrame({0, 0, 100, 100});
    int completions = 0;
    bool finished = false;

    View::animateWithDuration(
        0.3, [&] { view->setAlpha(0); },
        [&](bool done) {
            ++completions;
            finished = done;
        });

    // The model holds the final alpha before any time passes.
    EXPECT_EQ(view->alpha(), 0);
    ns::RunLoop::main().runPending();
    // 0.29 and then 0.01 more: the completion fires exactly when 0.3 s have passed, never before,
    // and a later advance never fires it again.
    ns::RunLoop::main().advance(0.29);
    EXPECT_EQ(completions, 0);
    ns::RunLoop::main().advance(0.01);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
    ns::RunLoop::main().advance(10);
    EXPECT_EQ(completions, 1);
}

// Drawn values move on the default ease-in-out curve while the model is final: a quarter of
// the way into the duration the curve (0.42, 0, 0.58, 1) stands at 0.12916.
TEST_F(AnimationTest, DrawnValuesEaseFromTheOldToTheNewWhileTheModelIsFinal) {
    auto view = View::initWithFrame({0, 0, 100, 100});
    view->setAlpha(0);
    view->setBackgroundColor(Color::black());
    bool completed = false;

    View::animateWithDuration(
        1.0,
        [&] {
            view->setAlpha(1);
            view->setFrame({100, 0, 100, 100});
            view->setBackgroundColor(Color::white());
        },
        [&](bool) { completed = true; });

    EXPECT_EQ(view->alpha(), 1);
    EXPECT_EQ(view->frame(), (Rect{100, 0, 100, 100}));
    // Until time passes, the drawn values still show the old state.
    EXPECT_EQ(view->presentationAlpha(), 0);
    EXPECT_EQ(view->presentationFrame(), (Rect{0, 0, 100, 100}));

    ns::RunLoop::main().advance(0.25);
    // Frame x goes from 0 to 100, so at a quarter of the time it stands at 100 × 0.12916 ≈ 12.92;
    // the red channel goes from 0 to 1 by the same fraction.
    constexpr double kEasedQuarter = 0.1291619;
    EXPECT_NEAR(view->presentationAlpha(), kEasedQuarter, 1e-6);
    EXPECT_NEAR(view->presentationFrame().x, 100 * kEasedQuarter, 1e-4);
    EXPECT_NEAR(view->presentationBackgroundColor().r, kEasedQuarter, 1e-6);
    ns::RunLoop::main().advance(0.25);
    // Halfway through, the symmetric curve stands at exactly 0.5.
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-9);
    ns::RunLoop::main().advance(0.49);
    EXPECT_FALSE(completed);
    ns::RunLoop::main().advance(0.01);
    EXPECT_TRUE(completed);
    EXPECT_EQ(view->presentationAlpha(), 1);
    EXPECT_EQ(view->presentationFrame(), view->frame());
}

// A change made while an earlier animation runs starts from what is drawn, not from the
// model; a change outside any block is not animated.
TEST_F(AnimationTest, AnInterruptingAnimationStartsFromWhatIsDrawn) {
    auto view = View::initWithFrame({0, 0, 10, 10});
    // The view is 10 wide, so centre x 105 puts the origin at x 100; halfway the eased fraction is
    // 0.5, so the drawn x is 50.
    View::animateWithDuration(1.0, [&] { view->setCenter({105, 5}); });
    ns::RunLoop::main().advance(0.5);
    EXPECT_NEAR(view->presentationFrame().x, 50, 1e-9);

    // The new animation runs from the drawn 50 down to 0, not from the model's 100; halfway along
    // the same curve, x is 25.
    View::animateWithDuration(1.0, [&] { view->setCenter({5, 5}); });
    EXPECT_NEAR(view->presentationFrame().x, 50, 1e-9);
    ns::RunLoop::main().advance(0.5);
    EXPECT_NEAR(view->presentationFrame().x, 25, 1e-9);

    // Outside any block, the drawn value follows the model at once.
    view->setAlpha(0.5);
    EXPECT_EQ(view->presentationAlpha(), 0.5);
    ns::RunLoop::main().advance(0.5);
}

TEST_F(AnimationTest, ZeroDurationCompletesBeforeReturning) {
    int completions = 0;
    // A null animations block is accepted, and a zero duration runs the completion before the call
    // returns.
    View::animateWithDuration(0, nullptr, [&](bool) { ++completions; });
    EXPECT_EQ(completions, 1);
}

TEST_F(AnimationTest, CompletionsRunInTheOrderTheirDurationsEnd) {
    std::vector<int> order;
    // They start in the order 3, 0.25 and 1 s but end at 0.25, 1 and 3 s, so the completions push
    // 1, 2 and 3.
    View::animateWithDuration(3.0, nullptr, [&](bool) { order.push_back(3); });
    View::animateWithDuration(0.25, nullptr, [&](bool) { order.push_back(1); });
    View::animateWithDuration(1.0, nullptr, [&](bool) { order.push_back(2); });

    ns::RunLoop::main().advance(5);

    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(AnimationTest, CompletionKeepsWhatItCapturesOnlyUntilItRuns) {
    auto view = View::initWithFrame({});
    std::weak_ptr<View> watched = view;
    // The completion captures view by value. It keeps the view alive after the test resets its own
    // pointer, and the view expires only once the completion has run.
    View::animateWithDuration(0.5, nullptr, [view](bool) { view->setHidden(true); });
    view.reset();

    EXPECT_FALSE(watched.expired());
    ns::RunLoop::main().advance(0.5);
    EXPECT_TRUE(watched.expired());
}

TEST_F(AnimationTest, AnimationsAndTransitionsAreRecorded) {
    auto view = View::initWithFrame({});
    // A block is logged as "animate" with an empty type and subtype. addAnimation logs a
    // "transition" with its type, subtype and duration, and also stores it on the layer under its
    // key.
    View::animateWithDuration(0.3, [] {});
    view->layer().addAnimation({"cube", "fromRight", 0.5}, "transition");

    EXPECT_EQ(AnimationRecorder::shared().entries(),
              (std::vector<AnimationRecorder::Entry>{{"animate", "", "", 0.3},
                                                     {"transition", "cube", "fromRight", 0.5}}));
    ASSERT_EQ(view->layer().animations().size(), 1u);
    EXPECT_EQ(view->layer().animations()[0].first, "transition");
    EXPECT_EQ(view->layer().animations()[0].second, (Transition{"cube", "fromRight", 0.5}));
}

TEST_F(AnimationTest, RecorderKeepsTheNewestEntriesWhenFull) {
    auto& recorder = AnimationRecorder::shared();
    // i runs from 0 to capacity inclusive, so capacity + 1 entries are recorded, one more than
    // fit; the newest, named after capacity, must be kept.
    for (size_t i = 0; i <= AnimationRecorder::capacity(); ++i) {
        recorder.record({"animate", std::to_string(i), "", 0});
    }
    EXPECT_LE(recorder.entries().size(), AnimationRecorder::capacity());
    EXPECT_EQ(recorder.entries().back().type, std::to_string(AnimationRecorder::capacity()));
    // Emptied so that later tests do not see these entries in the shared recorder.
    recorder.clear();
}

}  // namespace
}  // namespace ui

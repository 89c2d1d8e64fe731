/*
 * Tests touch dispatch from finger to handler: control tracking, the tap, pan, swipe and
 * long-press recognisers, and nested scroll views. Everything is driven by a Finger on a root view
 * and a manual run loop clock. The GestureTest fixture nests inner in root. Tests write control
 * events, recogniser states, view touch handlers and scroll delegate calls into one shared log and
 * compare it with an expected sequence. Timed behaviour such as the double-tap window, the
 * long-press delay and deceleration is checked by advancing the clock to just before and just
 * after a threshold. Several tests release a view or recogniser mid-gesture and expect the rest of
 * the gesture to reach it no more.
 */
#include "platform/ui/GestureRecognizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchDispatch.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// Moves the main run loop's manual clock forward; the timing tests rely on due delays and timeouts
// firing during this call.
void advance(double seconds) {
    ns::RunLoop::main().advance(seconds);
}

// A recogniser's actions written into a log as "<name> <state>".
std::shared_ptr<GestureRecognizer> logged(std::shared_ptr<GestureRecognizer> recognizer,
                                          const std::string& name,
                                          const std::shared_ptr<Log>& log) {
    // The block copies name and the log pointer, so it keeps the log alive and stays valid after
    // the caller's locals are gone.
    recognizer->addBlock([name, log](const std::shared_ptr<GestureRecognizer>& r) {
        // Indexed by the numeric value of state(), so the order of these names must match the
        // order of the state enumeration.
        static const char* const kStates[] = {"possible", "began",     "changed",
                                              "ended",    "cancelled", "failed"};
        log->push_back(name + " " + kStates[static_cast<int>(r->state())]);
    });
    return recognizer;
}

std::shared_ptr<TapGestureRecognizer> tapOf(int taps) {
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(taps);
    return tap;
}

// A view that writes the touch handlers it receives into a log.
class TouchLogView : public View {
  public:
    TouchLogView(std::string name, std::shared_ptr<Log> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    void touchesBegan(const Touches&, const Event&) override { note("touchesBegan"); }
    void touchesMoved(const Touches&, const Event&) override { note("touchesMoved"); }
    void touchesEnded(const Touches&, const Event&) override { note("touchesEnded"); }
    void touchesCancelled(const Touches&, const Event&) override { note("touchesCancelled"); }

  private:
    void note(const std::string& what) { log_->push_back(name_ + " " + what); }
    std::string name_;
    std::shared_ptr<Log> log_;
};

class GestureTest : public test::EnvironmentTest {
  protected:
    // inner (200 x 200) sits at root's origin, so a point has the same coordinates in root and in
    // inner.
    void SetUp() override { root->addSubview(inner); }

    // A finger that goes down at `from`, moves to `to` in `steps` equal steps over `seconds`,
    // and lifts.
    void drag(Point from, Point to, double seconds = 0.2, int steps = 10) {
        // Each step advances the clock by seconds / steps before moving, so with the defaults a
        // step lasts 0.02 s; from (250, 100) to (100, 110) the finger moves 15 points left and 1
        // down per step.
        Finger finger(root);
        finger.down(from);
        for (int step = 1; step <= steps; ++step) {
            advance(seconds / steps);
            const double f = static_cast<double>(step) / steps;
            finger.moveTo({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        finger.up();
    }

    // A view in the corner of `inner` that logs its touch handlers as "view ...".
    void addLoggingContent() {
        // Occupies inner's top-left 100 x 100, so points such as (20, 20) and (50, 50) land on it.
        auto content = std::make_shared<TouchLogView>("view", log);
        content->setFrame({0, 0, 100, 100});
        inner->addSubview(content);
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<View> root = View::initWithFrame({0, 0, 320, 480});
    std::shared_ptr<View> inner = View::initWithFrame({0, 0, 200, 200});
};

// Controls

class Actions {
  public:
    explicit Actions(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void down() { log_->push_back("TouchDown"); }
    void upInside() { log_->push_back("TouchUpInside"); }
    void upOutside() { log_->push_back("TouchUpOutside"); }
    void exit() { log_->push_back("TouchDragExit"); }
    void enter() { log_->push_back("TouchDragEnter"); }
    void cancel() { log_->push_back("TouchCancel"); }

  private:
    std::shared_ptr<Log> log_;
};

class ControlTrackingTest : public GestureTest {
  protected:
    void SetUp() override {
        GestureTest::SetUp();
        // The button spans x 10 to 110 and y 10 to 50 in root's coordinates; each control event
        // gets its own Actions method so the log names the events in the order they fire.
        button->setFrame({10, 10, 100, 40});
        inner->addSubview(button);
        button->addTarget(actions, &Actions::down, ControlEvent::TouchDown);
        button->addTarget(actions, &Actions::upInside, ControlEvent::TouchUpInside);
        button->addTarget(actions, &Actions::upOutside, ControlEvent::TouchUpOutside);
        button->addTarget(actions, &Actions::exit, ControlEvent::TouchDragExit);
        button->addTarget(actions, &Actions::enter, ControlEvent::TouchDragEnter);
        button->addTarget(actions, &Actions::cancel, ControlEvent::TouchCancel);
    }

    std::shared_ptr<Button> button = Button::buttonWithType(ButtonType::Custom);
    std::shared_ptr<Actions> actions = std::make_shared<Actions>(log);
};

TEST_F(ControlTrackingTest, ReleasedOutsideFiresTouchUpOutsideAndNoAction) {
    Finger finger(root);
    finger.down({50, 30});
    EXPECT_TRUE(button->isHighlighted());
    // Within the slop a finger beside the button still counts as on it.
    finger.moveTo({50, 50 + Control::touchSlop() - 1});
    EXPECT_TRUE(button->isHighlighted());
    // y 300 is far beyond the bottom edge at 50 plus the slop, so the button fires TouchDragExit
    // and loses its highlight.
    finger.moveTo({50, 300});
    EXPECT_FALSE(button->isHighlighted());
    finger.up();

    EXPECT_EQ(*log, (Log{"TouchDown", "TouchDragExit", "TouchUpOutside"}));
    EXPECT_FALSE(button->isTracking());
}

TEST_F(ControlTrackingTest, ComingBackInsideBeforeLiftingStillFiresTheAction) {
    Finger finger(root);
    finger.down({50, 30});
    finger.moveTo({50, 300});
    // (60, 35) is inside the button again, which fires TouchDragEnter, so lifting there counts as
    // a release inside.
    finger.moveTo({60, 35});
    EXPECT_TRUE(button->isHighlighted());
    finger.up();

    EXPECT_EQ(*log, (Log{"TouchDown", "TouchDragExit", "TouchDragEnter", "TouchUpInside"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlTrackingTest, ACancelledTouchFiresTouchCancel) {
    Finger finger(root);
    finger.down({50, 30});
    finger.cancel();
    EXPECT_EQ(*log, (Log{"TouchDown", "TouchCancel"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlTrackingTest, ATouchKeepsItsViewWhereverItMoves) {
    auto other = std::make_shared<TouchLogView>("other", log);
    other->setFrame({0, 200, 320, 200});
    root->addSubview(other);

    Finger finger(root);
    finger.down({50, 30});
    // The finger ends over other, yet nothing from other reaches the log: the touch stays with the
    // button where it began.
    finger.moveTo({50, 300});
    finger.up();

    // Nothing reached the view the finger ended on.
    EXPECT_EQ(*log, (Log{"TouchDown", "TouchDragExit", "TouchUpOutside"}));
}

TEST_F(ControlTrackingTest, ADragThatBecomesAScrollCancelsTheButton) {
    auto list = ScrollView::initWithFrame({0, 0, 320, 480});
    list->setContentSize({320, 2000});
    button->removeFromSuperview();
    list->addSubview(button);
    root->addSubview(list);

    // The button now sits in a scrollable list; a 200-point downward drag becomes a scroll, which
    // cancels the button's tracking, so no release event follows.
    drag({50, 30}, {50, 230});

    EXPECT_EQ(*log, (Log{"TouchDown", "TouchCancel"}));
    // Lets the list's glide finish before the test ends.
    advance(ScrollView::decelerationDuration());
}

// Recognisers

TEST_F(GestureTest, ASingleTapWaitsOutTheDoubleTapWindowOnTheClock) {
    auto single = logged(tapOf(1), "single", log);
    auto twice = logged(tapOf(2), "double", log);
    // single waits for twice to fail, so a lone tap is only reported once the double-tap window
    // has closed.
    single->requireGestureRecognizerToFail(twice);
    inner->addGestureRecognizer(single);
    inner->addGestureRecognizer(twice);

    const auto first = tap(root, {50, 50});
    EXPECT_EQ(first.receiver, inner);
    // 0.01 s before the window closes nothing is reported; 0.02 s later it has closed and the
    // single tap ends.
    advance(TapGestureRecognizer::tapInterval() - 0.01);
    EXPECT_TRUE(log->empty());
    advance(0.02);
    EXPECT_EQ(*log, (Log{"single ended"}));

    log->clear();
    tap(root, {50, 50});
    advance(0.1);
    // A second tap 0.1 s later and about two points away completes the double tap, and single
    // never ends afterwards, as the 1 s advance shows.
    tap(root, {52, 51});
    EXPECT_EQ(*log, (Log{"double ended"}));
    advance(1);
    EXPECT_EQ(*log, (Log{"double ended"}));
}

TEST_F(GestureTest, TapsTooFarApartOrTooSlowAreNoDoubleTap) {
    auto twice = logged(tapOf(2), "double", log);
    inner->addGestureRecognizer(twice);

    tap(root, {20, 20});
    advance(0.1);
    // The first pair is too far apart, from (20, 20) to (150, 150); the next pair is more than
    // tapInterval apart in time.
    tap(root, {150, 150});
    advance(TapGestureRecognizer::tapInterval() + 0.1);
    tap(root, {150, 150});
    advance(1);
    EXPECT_TRUE(log->empty());
}

TEST_F(GestureTest, ARecognizerWithoutATargetBlocksAnAncestorsTap) {
    auto outer = logged(tapOf(1), "outer", log);
    root->addGestureRecognizer(outer);
    // A tap recogniser with no target or block still recognises and claims the tap, so the one on
    // root gets nothing over inner.
    inner->addGestureRecognizer(tapOf(1));

    const auto result = tap(root, {50, 50});
    EXPECT_EQ(result.receiver, inner);
    EXPECT_TRUE(log->empty());

    // Beside the silent one, the ancestor's tap recognises.
    tap(root, {250, 300});
    EXPECT_EQ(*log, (Log{"outer ended"}));
}

TEST_F(GestureTest, ARecognitionCancelsTheViewsTouchesUnlessToldNotTo) {
    addLoggingContent();
    auto pan = logged(std::make_shared<PanGestureRecognizer>(), "pan", log);
    inner->addGestureRecognizer(pan);

    // Two 30-point steps over 0.1 s; the pan begins on the first move, changes on the second and
    // ends when lifted.
    drag({20, 20}, {80, 20}, 0.1, 2);
    // The view lets go before the gesture acts.
    EXPECT_EQ(*log, (Log{"view touchesBegan", "view touchesCancelled", "pan began",
                         "pan changed", "pan ended"}));

    log->clear();
    // With cancelsTouchesInView off, the view keeps its touches, interleaved with the pan's
    // states.
    pan->setCancelsTouchesInView(false);
    drag({20, 20}, {80, 20}, 0.1, 2);
    EXPECT_EQ(*log, (Log{"view touchesBegan", "pan began", "view touchesMoved", "pan changed",
                         "view touchesMoved", "pan ended", "view touchesEnded"}));
}

TEST_F(GestureTest, DelayedTouchesReachTheViewOnlyWhenTheRecognizerFails) {
    addLoggingContent();
    auto swipe = logged(std::make_shared<SwipeGestureRecognizer>(), "swipe", log);
    // The view sees nothing while the swipe might still recognise; a recognised swipe swallows the
    // touches, and a failed one, such as the tap below, delivers began and ended together
    // afterwards.
    swipe->setDelaysTouchesBegan(true);
    inner->addGestureRecognizer(swipe);

    drag({10, 50}, {90, 50}, 0.1, 2);
    EXPECT_EQ(*log, (Log{"swipe ended"}));

    log->clear();
    tap(root, {50, 50});
    EXPECT_EQ(*log, (Log{"view touchesBegan", "view touchesEnded"}));
}

TEST_F(GestureTest, TheDelegateMayRefuseOrShareARecognition) {
    struct Delegate : GestureRecognizerDelegate {
        bool begin = true;
        bool together = false;
        bool gestureRecognizerShouldBegin(const std::shared_ptr<GestureRecognizer>&) override {
            return begin;
        }
        bool shouldRecognizeSimultaneouslyWithGestureRecognizer(
            const std::shared_ptr<GestureRecognizer>&,
            const std::shared_ptr<GestureRecognizer>&) override {
            return together;
        }
    };
    auto delegate = std::make_shared<Delegate>();
    auto innerTap = logged(tapOf(1), "inner", log);
    auto outerTap = logged(tapOf(1), "outer", log);
    innerTap->setDelegate(delegate);
    inner->addGestureRecognizer(innerTap);
    root->addGestureRecognizer(outerTap);

    // Refusing to begin keeps the inner tap from recognising, so the outer tap on root gets it.
    delegate->begin = false;
    tap(root, {50, 50});
    EXPECT_EQ(*log, (Log{"outer ended"}));

    log->clear();
    delegate->begin = true;
    // Allowing simultaneous recognition lets both taps end for the same touch, inner first.
    delegate->together = true;
    tap(root, {50, 50});
    EXPECT_EQ(*log, (Log{"inner ended", "outer ended"}));
}

TEST_F(GestureTest, ALongPressBeginsOnTheClockAndEndsWhenLifted) {
    auto press = logged(std::make_shared<LongPressGestureRecognizer>(), "press", log);
    inner->addGestureRecognizer(press);

    Finger finger(root);
    finger.down({50, 50});
    // 0.49 s of holding is not yet enough; the press begins after 0.01 s more.
    advance(0.49);
    EXPECT_TRUE(log->empty());
    advance(0.01);
    // A move after it began reports changed, and lifting reports ended.
    finger.moveTo({60, 60});
    finger.up();
    EXPECT_EQ(*log, (Log{"press began", "press changed", "press ended"}));

    log->clear();
    finger.down({50, 50});
    // A 30-point move before the delay is up fails the press, so holding for a further second
    // reports nothing.
    finger.moveTo({50, 80});
    advance(1);
    finger.up();
    EXPECT_TRUE(log->empty());
}

struct SwipeCase {
    const char* name;
    Point to;
    double seconds;
    std::string expected;
};

class SwipeTest : public GestureTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, RecognisesQuickStraightStrokesInAllowedDirections) {
    const SwipeCase& c = GetParam();
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    // The direction is a bit mask, so Left and Up are allowed together with |.
    swipe->setDirection(static_cast<unsigned>(SwipeDirection::Left) |
                        static_cast<unsigned>(SwipeDirection::Up));
    std::string seen = "none";
    swipe->addBlock([&](const std::shared_ptr<GestureRecognizer>& r) {
        auto direction = static_cast<const SwipeGestureRecognizer&>(*r).recognizedDirection();
        // Any direction other than left is recorded as up, which covers every case because only
        // Left and Up are allowed.
        seen = direction == SwipeDirection::Left ? "left" : "up";
    });
    inner->addGestureRecognizer(swipe);

    // Each stroke starts at (100, 100) in 10 steps; TooShort moves only 30 points left in 0.2 s,
    // and RightIsNotAllowed moves 90 points in a disallowed direction.
    drag({100, 100}, c.to, c.seconds);
    EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, SwipeTest,
    ::testing::Values(SwipeCase{"Left", {20, 105}, 0.2, "left"},
                      SwipeCase{"Up", {95, 10}, 0.2, "up"},
                      SwipeCase{"RightIsNotAllowed", {190, 100}, 0.2, "none"},
                      SwipeCase{"TooSlow", {20, 100}, 1.0, "none"},
                      SwipeCase{"TooCrooked", {40, 60}, 0.2, "none"},
                      SwipeCase{"TooShort", {70, 100}, 0.2, "none"}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

TEST_F(GestureTest, PanReportsTranslationAndVelocity) {
    auto pan = std::make_shared<PanGestureRecognizer>();
    std::vector<Point> translations;
    Point velocity;
    pan->addBlock([&](const std::shared_ptr<GestureRecognizer>& r) {
        const auto& p = static_cast<const PanGestureRecognizer&>(*r);
        // Both values are taken with a null view; velocity keeps only the last callback's value.
        translations.push_back(p.translationInView(nullptr));
        velocity = p.velocityInView(nullptr);
    });
    inner->addGestureRecognizer(pan);

    Finger finger(root);
    finger.down({50, 50});
    finger.moveTo({55, 50});  // under the hysteresis
    advance(0.1);
    // The pan begins here, 20 points from where the finger went down, so the first translation is
    // (20, 0).
    finger.moveTo({70, 50});
    advance(0.1);
    // (90, 40) lies 40 right and 10 up from the start; 20 right and 10 up over the 0.1 s just
    // advanced gives the velocity (200, -100).
    finger.moveTo({90, 40});
    // Lifting reports ended with the same translation, the third entry.
    finger.up();

    EXPECT_EQ(translations, (std::vector<Point>{{20, 0}, {40, -10}, {40, -10}}));
    EXPECT_DOUBLE_EQ(velocity.x, 200);
    EXPECT_DOUBLE_EQ(velocity.y, -100);
}

TEST_F(GestureTest, ARecognizerRemovedMidGestureHearsNoMore) {
    auto pan = logged(std::make_shared<PanGestureRecognizer>(), "pan", log);
    inner->addGestureRecognizer(pan);

    Finger finger(root);
    finger.down({50, 50});
    finger.moveTo({80, 50});
    ASSERT_EQ(*log, (Log{"pan began"}));

    // Whether or not its owner still keeps it.
    inner->removeGestureRecognizer(pan);
    // After removal this move reaches no block, and releasing the last reference then destroys the
    // recogniser while the finger is still down.
    finger.moveTo({100, 50});
    const std::weak_ptr<GestureRecognizer> gone = pan;
    pan.reset();
    finger.moveTo({120, 50});
    finger.up();

    EXPECT_EQ(*log, (Log{"pan began"}));
    EXPECT_TRUE(gone.expired());
}

// Scroll views

class ScrollLog : public ScrollViewDelegate {
  public:
    explicit ScrollLog(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void scrollViewWillBeginDragging(const std::shared_ptr<ScrollView>&) override {
        log_->push_back("willBeginDragging");
    }
    void scrollViewDidScroll(const std::shared_ptr<ScrollView>&) override {
        // Consecutive scroll callbacks collapse into one entry, so the log does not depend on how
        // many frames a motion takes.
        if (log_->empty() || log_->back() != "didScroll") log_->push_back("didScroll");
    }
    void scrollViewWillEndDragging(const std::shared_ptr<ScrollView>&, Point velocity,
                                   Point* target) override {
        // Logs the proposed resting offset as an integer and whether the horizontal velocity is
        // positive.
        log_->push_back("willEndDragging " + std::to_string(static_cast<int>(target->x)) +
                        (velocity.x > 0 ? " forwards" : " not forwards"));
    }
    void scrollViewDidEndDragging(const std::shared_ptr<ScrollView>&, bool decelerate) override {
        log_->push_back(std::string("didEndDragging ") + (decelerate ? "true" : "false"));
    }
    void scrollViewDidEndDecelerating(const std::shared_ptr<ScrollView>& s) override {
        log_->push_back("didEndDecelerating " + std::to_string(static_cast<int>(s->contentOffset().x)));
    }

  private:
    std::shared_ptr<Log> log_;
};

// A vertical list of 2000 points holding, at its top, a horizontal pager of three pages.
class NestedScrollTest : public GestureTest {
  protected:
    void SetUp() override {
        GestureTest::SetUp();
        // list is 320 wide over 320 points of content, so it scrolls only vertically; pager is 320
        // wide over 960 with paging, giving three pages at the top of the list.
        list->setContentSize({320, 2000});
        root->addSubview(list);
        pager->setContentSize({960, 200});
        pager->setPagingEnabled(true);
        list->addSubview(pager);
    }
    std::shared_ptr<ScrollView> list = ScrollView::initWithFrame({0, 0, 320, 480});
    std::shared_ptr<ScrollView> pager = ScrollView::initWithFrame({0, 0, 320, 200});
};

TEST_F(NestedScrollTest, APanOnThePagerMovesOnlyWhatItsDirectionScrolls) {
    // 150 left and 10 down is mostly horizontal, so only the pager moves, and paging settles it on
    // the second page at 320.
    drag({250, 100}, {100, 110});
    advance(ScrollView::decelerationDuration());
    EXPECT_EQ(pager->contentOffset(), (Point{320, 0}));
    EXPECT_EQ(list->contentOffset(), (Point{0, 0}));

    // 100 up and 10 left is mostly vertical, so the list scrolls while the pager stays on its
    // page.
    drag({200, 150}, {190, 50});
    EXPECT_EQ(pager->contentOffset(), (Point{320, 0}));
    EXPECT_GE(list->contentOffset().y, 100);
    // The list glides on; gliding content comes to rest within seconds.
    advance(5);
    EXPECT_GT(list->contentOffset().y, 100);
    EXPECT_FALSE(list->isDecelerating());
}

TEST_F(NestedScrollTest, ADragThatPagesTellsTheDelegateInOrder) {
    auto delegate = std::make_shared<ScrollLog>(log);
    pager->setDelegate(delegate);

    // 100 points left in 0.1 s is a third of a page, quick enough that the pager proposes 320 and
    // still glides after the finger lifts.
    drag({250, 100}, {150, 100}, 0.1, 5);
    EXPECT_TRUE(pager->isDecelerating());
    advance(ScrollView::decelerationDuration());

    // A quick flick of a third of a page turns it.
    EXPECT_EQ(*log, (Log{"willBeginDragging", "didScroll", "willEndDragging 320 forwards",
                         "didEndDragging true", "didScroll", "didEndDecelerating 320"}));
    EXPECT_FALSE(pager->isDecelerating());
}

TEST_F(NestedScrollTest, AWillEndDraggingDelegateChoosesWhereTheContentRests) {
    struct Snap : ScrollViewDelegate {
        // Writing through target makes the pager come to rest at 640, the third page, instead of
        // the offset paging proposed.
        void scrollViewWillEndDragging(const std::shared_ptr<ScrollView>&, Point,
                                       Point* target) override {
            *target = {640, 0};
        }
    };
    auto snap = std::make_shared<Snap>();
    pager->setDelegate(snap);
    drag({250, 100}, {150, 100});
    advance(ScrollView::decelerationDuration());
    EXPECT_EQ(pager->contentOffset(), (Point{640, 0}));
}

TEST_F(NestedScrollTest, ACoveredScrollViewCannotBeDragged) {
    // A plain view covering root is hit first, so neither drag reaches the scroll views.
    auto cover = View::initWithFrame({0, 0, 320, 480});
    root->addSubview(cover);

    drag({250, 100}, {100, 100});
    drag({200, 300}, {200, 100});

    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(list->contentOffset(), (Point{0, 0}));

    // The old one-call drag goes the same way.
    pager->userDrag(-200, 0);
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
}

TEST_F(NestedScrollTest, ATouchOnDeceleratingContentEndsTheDeceleration) {
    auto delegate = std::make_shared<ScrollLog>(log);
    pager->setDelegate(delegate);
    drag({250, 100}, {100, 100});
    // Halfway onto the second page a finger catches the content where it is.
    advance(ScrollView::decelerationDuration() / 2);
    const double caught = pager->contentOffset().x;
    // A value between 150 and 320 shows the content was still on its way to the second page.
    EXPECT_GT(caught, 150);
    EXPECT_LT(caught, 320);
    drag({250, 100}, {100, 100});
    advance(ScrollView::decelerationDuration());

    // The second drag ended the first settling on its way (the finger moved a little before
    // the drag began), and turned the page from there.
    std::vector<double> ends;
    // Collects the offset from each didEndDecelerating entry: the first is where the catching drag
    // stopped the glide, the second where that drag's paging settled.
    for (const auto& entry : *log) {
        if (entry.starts_with("didEndDecelerating "))
            ends.push_back(std::stod(entry.substr(std::string("didEndDecelerating ").size())));
    }
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_GE(ends[0], caught);
    EXPECT_LT(ends[0], 320);
    EXPECT_EQ(ends[1], 640);
}

TEST_F(NestedScrollTest, AListReleasedMidDragIsLeftAlone) {
    Finger finger(root);
    finger.down({200, 300});
    finger.moveTo({200, 250});
    ASSERT_GT(list->contentOffset().y, 0);

    // The list and pager are destroyed while the finger is still down; the remaining moves, the
    // lift and the clock advance must go on without reaching them.
    const std::weak_ptr<ScrollView> gone = list;
    list->removeFromSuperview();
    list.reset();
    pager.reset();
    ASSERT_TRUE(gone.expired());
    finger.moveTo({200, 200});
    finger.up();
    advance(ScrollView::decelerationDuration());
}

}  // namespace
}  // namespace ui

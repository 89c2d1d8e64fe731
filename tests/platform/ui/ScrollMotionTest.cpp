// Content that moves on after the finger lifts: glides, bounces at edges, settles, and stops
// under a finger; on the manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "ListTestSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using ui::ScrollView;

void advance(double seconds) {
    ns::RunLoop::main().advance(seconds);
}

double now() {
    return ns::RunLoop::main().now();
}

// Where gliding content is t seconds after a release at `from` with velocity v: its velocity
// decays as v·r^(1000t), so it has gone v·(1 − r^(1000t)) / (−1000·ln r).
double glided(double from, double v, double t) {
    const double r = ScrollView::decelerationRate();
    return from + v * (1 - std::pow(r, 1000 * t)) / (-1000 * std::log(r));
}

// How far past an edge content goes for a finger `distance` points past it, in a view
// `extent` points long on that axis.
double damped(double distance, double extent) {
    return (1 - 1 / (distance * 0.55 / extent + 1)) * extent;
}

// Lets content move until it rests; a bound keeps a fault from running forever.
void settle(const ScrollView& view) {
    for (int frame = 0; frame < 2000 && view.isDecelerating(); ++frame)
        advance(ScrollView::frameInterval());
}

// Every offset told, with the time it was told.
class OffsetLog : public ui::ScrollViewDelegate {
  public:
    void scrollViewDidScroll(const std::shared_ptr<ScrollView>& view) override {
        offsets.emplace_back(now(), view->contentOffset().y);
    }
    void scrollViewDidEndDecelerating(const std::shared_ptr<ScrollView>&) override {
        ++rests;
    }
    std::vector<std::pair<double, double>> offsets;
    int rests = 0;
};

// A 320 × 480 vertical list of 20000 points in a box that fingers are routed through.
class ScrollMotionTest : public listtest::ListTest {
  protected:
    void SetUp() override {
        list->setContentSize({320, 20000});
        list->setDelegate(log);
        root->addSubview(list);
    }

    // A finger at (160, 400) moving `step` points a frame for `frames` frames, lifting while it
    // moves: the content leaves at −step × 60 points per second.
    void flick(double step, int frames) {
        ui::Finger finger(root);
        finger.down({160, 400});
        for (int frame = 1; frame <= frames; ++frame) {
            advance(ScrollView::frameInterval());
            finger.moveTo({160, 400 + step * frame});
        }
        finger.up();
    }

    std::shared_ptr<ui::View> root = ui::View::initWithFrame({0, 0, 320, 480});
    std::shared_ptr<ScrollView> list = ScrollView::initWithFrame({0, 0, 320, 480});
    std::shared_ptr<OffsetLog> log = std::make_shared<OffsetLog>();
};

TEST_F(ScrollMotionTest, AFlickGlidesOnTheDecelerationCurveAndRestsWhereItSays) {
    flick(-10, 6);
    const double released = now();
    ASSERT_EQ(list->contentOffset().y, 60);
    ASSERT_TRUE(list->isDecelerating());
    log->offsets.clear();

    settle(*list);

    // Every frame lies on the curve, the frames come at the display's rate, and the content
    // stops once slower than the resting speed, having gone (600 − 5) / (−1000·ln r).
    ASSERT_GT(log->offsets.size(), 100u);
    for (const auto& [time, offset] : std::vector(log->offsets.begin(), log->offsets.end() - 1)) {
        EXPECT_NEAR(offset, glided(60, 600, time - released), 1e-6) << "at " << time;
    }
    const double k = -1000 * std::log(ScrollView::decelerationRate());
    EXPECT_NEAR(list->contentOffset().y, 60 + (600 - ScrollView::restingSpeed()) / k, 1e-9);
    EXPECT_NEAR(log->offsets.back().first - released, std::log(600 / 5.0) / k,
                ScrollView::frameInterval());
    EXPECT_EQ(log->rests, 1);
}

TEST_F(ScrollMotionTest, ADragPastTheTopSpringsBackToZeroAfterRelease) {
    list->userDrag(0, 100);
    const double released = -damped(100, 480);
    EXPECT_DOUBLE_EQ(list->contentOffset().y, released);
    EXPECT_TRUE(list->isDecelerating());

    advance(0.1);
    const double partWay = list->contentOffset().y;
    EXPECT_GT(partWay, released);
    EXPECT_LT(partWay, 0);
    advance(ScrollView::decelerationDuration() - 0.1);
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_FALSE(list->isDecelerating());
    EXPECT_EQ(log->rests, 1);
    // On the way back it only ever came nearer.
    for (size_t i = 1; i < log->offsets.size(); ++i)
        EXPECT_GE(log->offsets[i].second, log->offsets[i - 1].second);
}

TEST_F(ScrollMotionTest, AGlideIntoTheTopRunsPastItAndComesBack) {
    // Released at 220 going up at 1200 points a second: enough to carry it 597 points.
    list->setContentOffset({0, 300});
    flick(20, 4);
    log->offsets.clear();
    settle(*list);

    double furthest = 0;
    for (const auto& [time, offset] : log->offsets)
        furthest = std::min(furthest, offset);
    EXPECT_LT(furthest, -20);
    EXPECT_EQ(list->contentOffset().y, 0);
}

TEST_F(ScrollMotionTest, WithoutBouncingAGlideStopsAtTheEdge) {
    list->setBounces(false);
    list->setContentOffset({0, 200});
    flick(20, 4);
    settle(*list);
    EXPECT_EQ(list->contentOffset().y, 0);
    for (const auto& [time, offset] : log->offsets)
        EXPECT_GE(offset, 0);
}

TEST_F(ScrollMotionTest, AFingerHeldStillBeforeLiftingLeavesTheContentWhereItIs) {
    ui::Finger finger(root);
    finger.down({160, 400});
    advance(ScrollView::frameInterval());
    finger.moveTo({160, 300});
    advance(0.5);
    finger.up();
    EXPECT_FALSE(list->isDecelerating());
    EXPECT_EQ(list->contentOffset().y, 100);
}

// Content dragged past an edge resists: a finger some way past the edge puts the content
// damped(distance, extent) past it, and brings it back along the same curve.
struct RubberBandCase {
    const char* name;
    ui::Point edge;                 // the offset at the edge
    ui::Point inward;               // a unit step from the edge into the content, in content offset
    double extent;                  // the view's size along the axis
    std::vector<double> distances;  // how far past the edge the finger goes, growing
};

// A 320 × 480 view over 640 × 960 of content, so that it scrolls on both axes; the finger
// starts 100 points inside the edge, so that it crosses it.
class RubberBandTest : public listtest::ListTest,
                       public ::testing::WithParamInterface<RubberBandCase> {
  protected:
    void SetUp() override {
        view->setContentSize({640, 960});
        root->addSubview(view);
    }

    std::shared_ptr<ui::View> root = ui::View::initWithFrame({0, 0, 320, 480});
    std::shared_ptr<ScrollView> view = ScrollView::initWithFrame({0, 0, 320, 480});
};

TEST_P(RubberBandTest, PastTheEdgeTheContentLagsTheFingerAndComesBackWithIt) {
    const RubberBandCase& c = GetParam();
    auto at = [&](double inside) {
        return ui::Point{c.edge.x + c.inward.x * inside, c.edge.y + c.inward.y * inside};
    };
    // The content moves against the finger: taking the content outwards, the finger moves
    // the way `inward` points.
    const ui::Point start{160, 240};
    auto finger = [&](double outwards) {
        return ui::Point{start.x + c.inward.x * outwards, start.y + c.inward.y * outwards};
    };
    view->setContentOffset(at(100));
    ui::Finger touch(root);
    touch.down(start);
    double previous = 0;
    for (double distance : c.distances) {
        // A few moves on the way, as a finger makes them.
        for (int step = 1; step <= 4; ++step) {
            advance(ScrollView::frameInterval());
            touch.moveTo(finger(100 + previous + (distance - previous) * step / 4));
        }
        previous = distance;
        const double past = damped(distance, c.extent);
        ASSERT_LT(past, distance);
        ASSERT_LT(past, c.extent);
        const ui::Point expected = at(-past);
        EXPECT_NEAR(view->contentOffset().x, expected.x, 1e-9) << distance;
        EXPECT_NEAR(view->contentOffset().y, expected.y, 1e-9) << distance;
    }

    // Back to the edge and 60 points in: the content comes back along the curve, then follows
    // the finger one to one.
    for (double outwards : {c.distances.back() / 2, 0.0, -60.0}) {
        advance(ScrollView::frameInterval());
        touch.moveTo(finger(100 + outwards));
        const ui::Point expected = at(outwards > 0 ? -damped(outwards, c.extent) : -outwards);
        EXPECT_NEAR(view->contentOffset().x, expected.x, 1e-9) << outwards;
        EXPECT_NEAR(view->contentOffset().y, expected.y, 1e-9) << outwards;
    }
    touch.up();
    settle(*view);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, RubberBandTest,
    ::testing::Values(RubberBandCase{"Top", {0, 0}, {0, 1}, 480, {20, 100, 300, 1000}},
                      RubberBandCase{"Bottom", {0, 480}, {0, -1}, 480, {20, 100, 300, 1000}},
                      RubberBandCase{"Left", {0, 0}, {1, 0}, 320, {20, 100, 300, 1000}},
                      RubberBandCase{"Right", {320, 0}, {-1, 0}, 320, {20, 100, 300, 1000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollMotionTest, AFingerCatchingContentOnItsWayBackMovesItFromWhereItIs) {
    list->userDrag(0, 200);
    advance(0.1);
    const double caught = list->contentOffset().y;
    ASSERT_LT(caught, 0);
    ASSERT_GT(caught, -damped(200, 480));

    // A finger going down takes the content where it was caught and pulls it on along the
    // curve from there: one point more of the finger moves it less than 0.55 points (the
    // curve's slope at the edge).
    ui::Finger finger(root);
    finger.down({160, 200});
    advance(ScrollView::frameInterval());
    finger.moveTo({160, 240});
    advance(ScrollView::frameInterval());
    const double held = list->contentOffset().y;
    finger.moveTo({160, 241});
    EXPECT_LT(list->contentOffset().y, held);
    EXPECT_GT(list->contentOffset().y, held - 0.55);
    // Pushing the content back in takes it one to one once it is inside.
    finger.moveTo({160, 0});
    EXPECT_NEAR(list->contentOffset().y, 240 - ScrollView::rubberBandDistance(-held, 480), 1e-9);
    finger.up();
    settle(*list);
}

TEST_F(ScrollMotionTest, ContentFurtherOutThanAFingerCouldPullItComesInOneToOne) {
    list->setContentOffset({0, -600});
    ui::Finger finger(root);
    finger.down({160, 200});
    advance(ScrollView::frameInterval());
    finger.moveTo({160, 240});
    EXPECT_EQ(list->contentOffset().y, -600) << "no further out";
    advance(ScrollView::frameInterval());
    finger.moveTo({160, 140});
    EXPECT_EQ(list->contentOffset().y, -500);
    // Within the curve's reach it follows the curve from where it is.
    advance(ScrollView::frameInterval());
    finger.moveTo({160, 40});
    const double inReach = list->contentOffset().y;
    EXPECT_EQ(inReach, -400);
    advance(ScrollView::frameInterval());
    finger.moveTo({160, 0});
    EXPECT_GT(list->contentOffset().y, inReach);
    EXPECT_LT(list->contentOffset().y, inReach + 40 * 0.55);
    finger.up();
    settle(*list);
    EXPECT_EQ(list->contentOffset().y, 0);
}

// A table of 30 rows in a window: a tap on a row while the list glides stops it and selects
// nothing; the next tap selects.
class GlideTapTest : public listtest::ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        table->setDataSource(source);
        table->setDelegate(source);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        screen->view()->addSubview(table);
        window->layoutIfNeeded();
    }

    std::shared_ptr<listtest::RowsSource> source =
        std::make_shared<listtest::RowsSource>(std::vector<int>{60});
    std::shared_ptr<ui::TableView> table = ui::TableView::initWithFrame({0, 0, 375, 600});
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

TEST_F(GlideTapTest, ATapDuringAGlideStopsItAndSelectsNothing) {
    ui::Finger finger(window);
    finger.down({100, 500});
    for (int frame = 1; frame <= 5; ++frame) {
        advance(ScrollView::frameInterval());
        finger.moveTo({100, 500 - 15.0 * frame});
    }
    finger.up();
    advance(0.2);
    ASSERT_TRUE(table->isDecelerating());

    window->sendTap({100, 300});
    ns::RunLoop::main().runPending();
    EXPECT_FALSE(table->isDecelerating());
    EXPECT_TRUE(source->reports.empty());
    const double stopped = table->contentOffset().y;
    advance(1);
    EXPECT_EQ(table->contentOffset().y, stopped);

    window->sendTap({100, 300});
    ns::RunLoop::main().runPending();
    EXPECT_EQ(source->reports.size(), 1u);
}

}  // namespace

/*
 * Tests ScrollView drags, paging, bouncing, insets and animated offsets on the manual clock of the
 * main run loop. DelegateLog turns each delegate call into a string, with offsets formatted by
 * describe, and tests compare these lists exactly. The fixture is a paging view of three 320-point
 * pages with zero content height. userDrag performs a whole drag and release, and advancing the
 * loop by decelerationDuration lets released content settle.
 */
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/AnimationRecorder.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

// How far past an edge content goes for a finger `distance` points past it, in a view
// `extent` points long on that axis.
double damped(double distance, double extent) {
    // The 0.55 coefficient sets the resistance, and the result stays below extent however far the
    // finger goes. For example, damped(60, 320): 60·0.55/320 = 0.103125, 1 − 1/1.103125 ≈ 0.0935,
    // times 320 ≈ 29.9 points.
    return (1 - 1 / (distance * 0.55 / extent + 1)) * extent;
}

// %g drops trailing zeros, so whole offsets print as "(320,0)", matching the literal strings the
// tests expect.
std::string describe(Point p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g,%g)", p.x, p.y);
    return text;
}

class DelegateLog : public ScrollViewDelegate {
  public:
    void scrollViewDidScroll(const std::shared_ptr<ScrollView>& s) override {
        calls.push_back("didScroll " + describe(s->contentOffset()));
    }
    void scrollViewWillBeginDragging(const std::shared_ptr<ScrollView>&) override {
        calls.push_back("willBeginDragging");
    }
    void scrollViewDidEndDragging(const std::shared_ptr<ScrollView>&, bool decelerate) override {
        calls.push_back(std::string("didEndDragging ") + (decelerate ? "true" : "false"));
    }
    void scrollViewDidEndDecelerating(const std::shared_ptr<ScrollView>& s) override {
        calls.push_back("didEndDecelerating " + describe(s->contentOffset()));
    }
    std::vector<std::string> calls;
};

// A horizontal pager of three 320-point pages, like the guide and the news tabs.
class ScrollViewTest : public test::EnvironmentTest {
  protected:
    // Zero content height leaves the vertical axis no room to scroll unless vertical bouncing is
    // forced.
    void SetUp() override {
        pager->setContentSize({960, 0});
        pager->setPagingEnabled(true);
        pager->setDelegate(log);
    }

    std::shared_ptr<ScrollView> pager = ScrollView::initWithFrame({0, 0, 320, 480});
    std::shared_ptr<DelegateLog> log = std::make_shared<DelegateLog>();
};

TEST_F(ScrollViewTest, SwipeToTheNextPageTellsTheDelegateInOrder) {
    // The content moves against the finger, so dragging left 200 puts the offset at 200. That is
    // past half a page (160), so it settles on page two at 320.
    pager->userDrag(-200, 0);
    EXPECT_TRUE(pager->isDecelerating());
    ns::RunLoop::main().advance(ScrollView::decelerationDuration());

    EXPECT_EQ(pager->contentOffset(), (Point{320, 0}));
    // The content settles by the frame: a didScroll at each, the last on the page.
    ASSERT_GT(log->calls.size(), 6u);
    EXPECT_EQ(std::vector(log->calls.begin(), log->calls.begin() + 3),
              (std::vector<std::string>{"willBeginDragging", "didScroll (200,0)",
                                        "didEndDragging true"}));
    EXPECT_EQ(std::vector(log->calls.end() - 2, log->calls.end()),
              (std::vector<std::string>{"didScroll (320,0)", "didEndDecelerating (320,0)"}));
    for (auto call = log->calls.begin() + 3; call != log->calls.end() - 1; ++call)
        EXPECT_TRUE(call->starts_with("didScroll")) << *call;
}

// startX is the starting offset and dx the finger's travel. scrolledTo is empty when nothing
// scrolls, holds one offset when content is released where it rests, and two (release, rest) when
// it moves on.
struct DragCase {
    const char* name;
    double startX;
    double dx;
    bool paging;
    bool bounces;
    std::vector<double> scrolledTo;  // the offsets the delegate is told of, in order
};

class ScrollViewDragTest : public ScrollViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ScrollViewDragTest, ContentComesToRestWhereThePlatformWouldLeaveIt) {
    const DragCase& c = GetParam();
    pager->setPagingEnabled(c.paging);
    pager->setBounces(c.bounces);
    pager->setContentOffset({c.startX, 0});
    log->calls.clear();

    pager->userDrag(c.dx, 0);
    ns::RunLoop::main().advance(ScrollView::decelerationDuration());

    // The offsets told: where the finger left the content, then frames on the way to where it
    // rests, each nearer than the one before.
    std::vector<std::string> reported;
    // Only didScroll entries count; the first and last are compared with scrolledTo, and a single
    // report gives a single end.
    for (const std::string& call : log->calls) {
        if (call.starts_with("didScroll")) reported.push_back(call);
    }
    std::vector<std::string> ends;
    if (!reported.empty()) ends.push_back(reported.front());
    if (reported.size() > 1) ends.push_back(reported.back());
    std::vector<std::string> scrolls;
    for (double x : c.scrolledTo)
        scrolls.push_back("didScroll " + describe({x, 0}));
    EXPECT_EQ(ends, scrolls);
    if (c.scrolledTo.size() == 2) {
        EXPECT_GT(reported.size(), 2u);
        const double to = c.scrolledTo.back();
        // Read back as told (to six digits), each against the one before.
        auto told = [](const std::string& call) {
            // stod reads the x value and stops at the comma.
            return std::stod(call.substr(call.find('(') + 1));
        };
        double last = told(reported.front());
        for (const std::string& call : reported) {
            const double x = told(call);
            // The first report is compared with itself; every later one must be no further from
            // the resting offset than the one before.
            EXPECT_LE(std::abs(to - x), std::abs(to - last)) << call;
            last = x;
        }
    }
    const double rest = c.scrolledTo.empty() ? c.startX : c.scrolledTo.back();
    EXPECT_EQ(pager->contentOffset(), (Point{rest, 0}));
    // Content released where it rests does not decelerate.
    const bool releasedAtRest = c.scrolledTo.size() < 2;
    // Without a glide the last call is didEndDragging false; otherwise deceleration ends at the
    // rest offset.
    EXPECT_EQ(log->calls.back(), releasedAtRest
                                     ? "didEndDragging false"
                                     : "didEndDecelerating " + describe({rest, 0}));
}

// The maximum offset is 960 − 320 = 640 and the page midpoint 160. So a 100 drag returns to 0, 170
// goes on to 320, and 340 snaps back to 320. A drag of 900 without paging runs 260 past 640 and
// shows ≈ 98.8 extra points (damped(260, 320)).
INSTANTIATE_TEST_SUITE_P(
    Dragging, ScrollViewDragTest,
    ::testing::Values(
        DragCase{"ShortSwipeReturnsToThePage", 0, -100, true, true, {100, 0}},
        DragCase{"PastHalfAPageGoesOn", 0, -170, true, true, {170, 320}},
        DragCase{"BackwardsToThePreviousPage", 640, 300, true, true, {340, 320}},
        DragCase{
            "PullPastTheLastPageBouncesBack", 640, -60, true, true, {640 + damped(60, 320), 640}},
        DragCase{"PullBeforeTheFirstPageBouncesBack", 0, 50, true, true, {-damped(50, 320), 0}},
        DragCase{"WithoutBouncingTheEndHolds", 640, -60, true, false, {}},
        DragCase{"ExactlyOnAPageStaysThere", 0, -320, true, true, {320}},
        DragCase{"WithoutPagingRestsWhereReleased", 0, -100, false, true, {100}},
        DragCase{"WithoutPagingStaysInsideTheContent",
                 0,
                 -900,
                 false,
                 true,
                 {640 + damped(260, 320), 640}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// Content 0 tall in a 480-point view cannot move vertically. With alwaysBounceVertical it goes
// past the end at once: damped(100, 480) ≈ 49.3, reported in the first didScroll after
// willBeginDragging. It then springs back to 0.
TEST_F(ScrollViewTest, AnAxisWithoutRoomDoesNotMove) {
    pager->userDrag(0, -100);
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));

    pager->setAlwaysBounceVertical(true);
    log->calls.clear();
    pager->userDrag(0, -100);
    // Content that fits goes past its end at once, and resists.
    EXPECT_EQ(log->calls.at(1), "didScroll " + describe({0, damped(100, 480)}));
    ns::RunLoop::main().advance(ScrollView::decelerationDuration());
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, AnimatedOffsetIsFinalAtOnceAndRecorded) {
    // The animated setter changes the offset and bounds immediately, reports one didScroll, and
    // records one animate entry of 0.3 seconds. Setting the same offset again reports nothing.
    pager->setContentOffset({0, 25}, true);

    EXPECT_EQ(pager->contentOffset(), (Point{0, 25}));
    EXPECT_EQ(pager->bounds(), (Rect{0, 25, 320, 480}));
    EXPECT_EQ(log->calls, std::vector<std::string>{"didScroll (0,25)"});
    ASSERT_EQ(AnimationRecorder::shared().entries().size(), 1u);
    EXPECT_EQ(AnimationRecorder::shared().entries()[0],
              (AnimationRecorder::Entry{"animate", "", "", 0.3}));

    pager->setContentOffset({0, 25});
    EXPECT_EQ(log->calls.size(), 1u);
}

TEST_F(ScrollViewTest, DisabledScrollingIgnoresTheFinger) {
    // With scrolling disabled, the drag neither moves the content nor reaches the delegate at all.
    pager->setScrollEnabled(false);
    pager->userDrag(-320, 0);
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(ScrollViewTest, ContentInsetWidensTheRestingRange) {
    pager->setPagingEnabled(false);
    pager->setContentSize({320, 1000});
    // The insets widen the range: the minimum is −60 (top inset), and the maximum is 1000 − 480 +
    // 40 = 560. A 500-point downward pull settles at −60, not 0.
    pager->setContentInset({60, 0, 40, 0});

    EXPECT_EQ(pager->minimumContentOffset(), (Point{0, -60}));
    EXPECT_EQ(pager->maximumContentOffset(), (Point{0, 560}));
    pager->userDrag(0, 500);
    ns::RunLoop::main().advance(ScrollView::decelerationDuration());
    EXPECT_EQ(pager->contentOffset(), (Point{0, -60}));
}

}  // namespace
}  // namespace ui

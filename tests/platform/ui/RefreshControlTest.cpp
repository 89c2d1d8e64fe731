/*
 * Tests the pull-to-refresh header and the load-more footer that ui::ScrollViewRefresh attaches to
 * a table, driving them with manual turns and the manual clock of the main run loop. The fixture
 * builds a 30-row table that shares one source as its data source and delegate, and a Screen whose
 * two action methods count their calls. Helpers put the table in a shown window and install each
 * control. A control's action never runs inside beginRefreshing, a drag or a layout pass: it waits
 * for a later loop turn, and only once the table is in a visible window.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using ui::RefreshState;

// A screen whose refresh controls count their actions, with a 375 × 600 table of 44-point rows.
class Screen : public ui::ViewController {
  public:
    // The header's target action; each test reads the count to see how many times refreshing
    // actually reached the screen.
    void loadNewData() { ++headerActions; }
    void loadMoreData() { ++footerActions; }
    int headerActions = 0;
    int footerActions = 0;
};

// Each test gets a fresh table, source and screen from the member initialisers below, so counts
// start at zero.
class RefreshControlTest : public listtest::ListTest {
  protected:
    // The base SetUp runs first. Then the one RowsSource serves as both data source and delegate,
    // so rows come out 44 points tall (30 rows giving 1320 points).
    void SetUp() override {
        ListTest::SetUp();
        table->setDataSource(source);
        table->setDelegate(source);
    }

    // The order matters: the window gets its root and becomes key and visible before the table
    // joins the screen's view, so the table lands directly in a visible window.
    void show() {
        window = std::make_shared<ui::Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        screen->view()->addSubview(table);
    }

    // One turn of the main loop: what was posted, then the layout pass.
    void turn() { ns::RunLoop::main().runPending(); }

    // Builds a header bound to the screen's loadNewData and attaches it through setHeader, which
    // also replaces any header already attached.
    std::shared_ptr<ui::RefreshHeader> installHeader() {
        auto header = ui::RefreshHeader::headerWithRefreshingTarget(screen, &Screen::loadNewData);
        ui::ScrollViewRefresh::setHeader(table, header);
        return header;
    }
    // Same as installHeader, for the footer and loadMoreData.
    std::shared_ptr<ui::RefreshFooter> installFooter() {
        auto footer = ui::RefreshFooter::footerWithRefreshingTarget(screen, &Screen::loadMoreData);
        ui::ScrollViewRefresh::setFooter(table, footer);
        return footer;
    }

    // One section of 30 rows; the short-content test swaps this for 3 rows.
    std::shared_ptr<listtest::RowsSource> source = std::make_shared<listtest::RowsSource>(
        std::vector<int>{30});
    // 600 points tall: the footer test's offsets are content height plus footer height minus this
    // 600.
    std::shared_ptr<ui::TableView> table = ui::TableView::initWithFrame({0, 0, 375, 600});
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    // Stays null until show() or a test builds a window itself.
    std::shared_ptr<ui::Window> window;
};

// beginRefreshing before the header is attached or on screen leaves it WillRefresh across any
// number of turns. Once shown, the layout pass only queues the action, and the next turn runs it
// exactly once.
TEST_F(RefreshControlTest, HeaderBegunBeforeItIsOnScreenFiresOnceAtTheFirstPassThere) {
    auto header = ui::RefreshHeader::headerWithRefreshingTarget(screen, &Screen::loadNewData);
    header->beginRefreshing();
    ui::ScrollViewRefresh::setHeader(table, header);
    turn();
    turn();
    EXPECT_EQ(screen->headerActions, 0) << "not on screen yet";
    EXPECT_EQ(header->state(), RefreshState::WillRefresh);

    show();
    table->layoutIfNeeded();
    EXPECT_EQ(screen->headerActions, 0) << "the layout pass only schedules it";
    turn();
    EXPECT_EQ(screen->headerActions, 1);
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    EXPECT_EQ(header->stateLabel()->text(), "加载中 ...");
    // While refreshing, the top inset grows by the header height and the offset moves up by the
    // same amount, so the header sits in view above the first row.
    EXPECT_EQ(table->contentInset().top, ui::RefreshHeader::kHeight);
    EXPECT_EQ(table->contentOffset().y, -ui::RefreshHeader::kHeight);

    // Asking again while it refreshes, or more passes, fire nothing more.
    header->beginRefreshing();
    // A drag while refreshing must not fire the action a second time.
    table->userDrag(0, 200);
    turn();
    turn();
    EXPECT_EQ(screen->headerActions, 1);

    // endRefreshing is synchronous: state, label, inset and offset are back to rest without a
    // turn, and the last-updated time is stamped and shown in the label.
    header->endRefreshing();
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(header->stateLabel()->text(), "下拉刷新");
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(header->lastUpdatedTime());
    EXPECT_NE(header->lastUpdatedTimeLabel()->text().find("最后更新：今天 "), std::string::npos);
}

// The window is built without makeKeyAndVisible, so the header waits. Showing the window later is
// enough to let the pending refresh fire.
TEST_F(RefreshControlTest, HeaderInAHiddenWindowWaitsUntilTheWindowShows) {
    auto header = installHeader();
    window = std::make_shared<ui::Window>();
    window->setRootViewController(screen);
    screen->view()->addSubview(table);
    header->beginRefreshing();
    turn();
    turn();
    EXPECT_EQ(screen->headerActions, 0);

    window->makeKeyAndVisible();
    turn();
    turn();
    EXPECT_EQ(screen->headerActions, 1);
}

// endRefreshing between the layout pass that queues the action and the turn that would run it
// drops the action entirely.
TEST_F(RefreshControlTest, EndingBeforeTheLoopComesRoundCancelsTheAction) {
    show();
    auto header = installHeader();
    header->beginRefreshing();
    table->layoutIfNeeded();
    header->endRefreshing();
    turn();
    EXPECT_EQ(screen->headerActions, 0);
    EXPECT_EQ(header->state(), RefreshState::Idle);
}

// Eight frames of 20 points is a 160-point pull, enough for Pulling. Lifting while the finger
// still moves leaves the content gliding, and the header only switches to Refreshing on the next
// frame.
TEST_F(RefreshControlTest, APullLetGoWhileTheFingerStillMovesRefreshesAsTheContentSettles) {
    show();
    auto header = installHeader();
    turn();

    ui::Finger finger(window);
    finger.down({100, 100});
    for (int frame = 1; frame <= 8; ++frame) {
        ns::RunLoop::main().advance(ui::ScrollView::frameInterval());
        finger.moveTo({100, 100 + 20.0 * frame});
    }
    EXPECT_EQ(header->state(), RefreshState::Pulling);
    finger.up();
    EXPECT_EQ(screen->headerActions, 0);

    // The content moves back by the frame, and the header starts as it moves.
    ns::RunLoop::main().advance(ui::ScrollView::frameInterval());
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    turn();
    EXPECT_EQ(screen->headerActions, 1);
    // Right after the switch the content is still further out than the header height; it settles
    // exactly at the header height once deceleration ends.
    EXPECT_LT(table->contentOffset().y, -ui::RefreshHeader::kHeight);
    ns::RunLoop::main().advance(ui::ScrollView::decelerationDuration());
    EXPECT_FALSE(table->isDecelerating());
    EXPECT_EQ(table->contentOffset().y, -ui::RefreshHeader::kHeight);
    EXPECT_EQ(screen->headerActions, 1);
}

// setTitle replaces the Idle title, and the label shows it on the next turn.
TEST_F(RefreshControlTest, PullingPastTheHeaderAndLettingGoRefreshes) {
    show();
    auto header = installHeader();
    header->setTitle("拉我", RefreshState::Idle);
    turn();
    EXPECT_EQ(header->stateLabel()->text(), "拉我");

    // The content resists past the top: the finger goes as far as takes the content 50 points
    // (not far enough: back to rest, nothing happens), then 80 points past it.
    const double height = table->bounds().height;
    // rubberBandDistance gives the finger travel that puts content 50 points past the top under
    // resistance, so the offset lands on -50. That is not enough to trigger, while 80 points is.
    table->userDrag(0, ui::ScrollView::rubberBandDistance(50, height));
    EXPECT_NEAR(table->contentOffset().y, -50, 1e-9);
    ns::RunLoop::main().advance(ui::ScrollView::decelerationDuration());
    turn();
    EXPECT_EQ(screen->headerActions, 0);
    EXPECT_EQ(header->state(), RefreshState::Idle);

    table->userDrag(0, ui::ScrollView::rubberBandDistance(80, height));
    ns::RunLoop::main().advance(ui::ScrollView::decelerationDuration());
    turn();
    EXPECT_EQ(screen->headerActions, 1);
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    EXPECT_EQ(table->contentOffset().y, -ui::RefreshHeader::kHeight);
}

// With 30 rows of 44 points, content is 1320 tall; the footer adds its own height to the bottom
// inset so it can be scrolled into view.
TEST_F(RefreshControlTest, FooterLoadsOnceWhenTheEndComesIntoView) {
    show();
    auto footer = installFooter();
    turn();
    // 30 rows of 44 points: 1320 of content, then the 44-point footer.
    EXPECT_EQ(footer->frame(), (ui::Rect{0, 1320, 375, 44}));
    EXPECT_EQ(table->contentInset().bottom, ui::RefreshFooter::kHeight);

    // At offset 700 the visible area ends at 1300, short of the footer's top at 1320.
    table->setContentOffset({0, 700});
    turn();
    EXPECT_EQ(screen->footerActions, 0) << "the footer is not in view yet";

    // At 764 the visible area ends at 1364, the footer's bottom. A second scroll one point back,
    // with the footer still fully in view, still yields only one action after the turn.
    table->setContentOffset({0, 1320 + 44 - 600});
    table->setContentOffset({0, 1320 + 44 - 601});
    turn();
    EXPECT_EQ(screen->footerActions, 1);
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    EXPECT_EQ(footer->stateLabel()->text(), "加载中 ...");

    footer->endRefreshing();
    // After endRefreshing, bringing the end into view again loads a second time.
    table->setContentOffset({0, 1320 + 44 - 600});
    turn();
    EXPECT_EQ(screen->footerActions, 2);
}

// The states in which reaching the end loads nothing.
struct QuietFooterCase {
    const char* name;
    bool hidden;
    bool noMoreData;
    bool headerRefreshing;
};

class QuietFooterTest : public RefreshControlTest,
                        public ::testing::WithParamInterface<QuietFooterCase> {};

// Each case sets one flag, scrolls to the maximum offset, then drags 300 points past the end and
// turns once; the footer must not act.
TEST_P(QuietFooterTest, ReachingTheEndLoadsNothing) {
    const QuietFooterCase& c = GetParam();
    show();
    auto header = installHeader();
    auto footer = installFooter();
    footer->setTitle("没有更多", RefreshState::NoMoreData);
    if (c.headerRefreshing) {
        header->beginRefreshing();
        turn();
        turn();
        ASSERT_EQ(header->state(), RefreshState::Refreshing);
    }
    if (c.hidden) footer->setHidden(true);
    if (c.noMoreData) footer->endRefreshingWithNoMoreData();

    table->setContentOffset({0, table->maximumContentOffset().y});
    table->userDrag(0, -300);
    turn();
    EXPECT_EQ(screen->footerActions, 0);

    if (c.hidden) {
        EXPECT_EQ(table->contentInset().bottom, 0) << "a hidden footer takes no room";
    }
    if (c.noMoreData) {
        EXPECT_EQ(footer->stateLabel()->text(), "没有更多");
        // After resetNoMoreData, the offset goes to the top and back to the end so the end comes
        // into view anew, and exactly one load follows.
        footer->resetNoMoreData();
        table->setContentOffset({0, 0});
        table->setContentOffset({0, table->maximumContentOffset().y});
        turn();
        EXPECT_EQ(screen->footerActions, 1) << "loads again after the reset";
    }
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(States, QuietFooterTest,
                         ::testing::Values(QuietFooterCase{"Hidden", true, false, false},
                                           QuietFooterCase{"NoMoreData", false, true, false},
                                           QuietFooterCase{"HeaderRefreshing", false, false,
                                                           true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three rows (132 points) fit within the 600-point table. The header showing and hiding moves the
// content, but that alone must not load; only a 100-point upward drag does.
TEST_F(RefreshControlTest, ShortContentLoadsMoreOnlyWhenDraggedUp) {
    source->rows = {3};
    table->reloadData();
    show();
    auto header = installHeader();
    auto footer = installFooter();
    header->beginRefreshing();
    turn();
    header->endRefreshing();
    turn();
    EXPECT_EQ(screen->footerActions, 0) << "showing and hiding the header loads nothing";

    table->userDrag(0, -100);
    turn();
    EXPECT_EQ(screen->footerActions, 1);
}

// Installing a second footer detaches the first from both its superview and the table, and the
// bottom inset counts one footer height, not two. Setting null removes the footer and its inset.
TEST_F(RefreshControlTest, ReplacingAControlTakesTheOldOneOff) {
    show();
    auto first = installFooter();
    auto second = installFooter();
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(first->scrollView(), nullptr);
    EXPECT_EQ(ui::ScrollViewRefresh::footer(*table), second);
    EXPECT_EQ(table->contentInset().bottom, ui::RefreshFooter::kHeight);

    ui::ScrollViewRefresh::setFooter(table, nullptr);
    EXPECT_EQ(ui::ScrollViewRefresh::footer(*table), nullptr);
    EXPECT_EQ(table->contentInset().bottom, 0);
}

// A block action runs on a later turn just as a target does. For a footer whose target has been
// released, the test checks only that the footer still enters Refreshing.
TEST_F(RefreshControlTest, ABlockActionRunsAndAGoneTargetDoesNothing) {
    show();
    int blocks = 0;
    auto header = ui::RefreshHeader::headerWithRefreshingBlock([&blocks] { ++blocks; });
    ui::ScrollViewRefresh::setHeader(table, header);
    header->beginRefreshing();
    turn();
    turn();
    EXPECT_EQ(blocks, 1);
    header->endRefreshing();

    auto other = std::make_shared<Screen>();
    auto footer = ui::RefreshFooter::footerWithRefreshingTarget(other, &Screen::loadMoreData);
    ui::ScrollViewRefresh::setFooter(table, footer);
    other.reset();
    footer->beginRefreshing();
    turn();
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
}

}  // namespace

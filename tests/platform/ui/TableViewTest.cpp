/*
 * Tests TableView against the RowsSource helper, which serves as both data source and delegate,
 * counts cell requests and cells made, and logs the selection reports it receives. The fixture
 * builds a 320 × 440 table and lays it out once, so cells exist before each test looks at them. It
 * covers building only the rows in view and reusing the cells that scroll out, dequeue through
 * registration, rows that stay stale until reloadData, exact and per-style default heights, and
 * the table header. It also covers selection per mode by code and by touch, a delegate releasing
 * the table mid-tap, editing layout, scrolling to a row, a bounded reuse queue and section header
 * views.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <set>

#include "ListTestSupport.h"
#include "platform/ui/Label.h"

namespace {

using listtest::RowsSource;
using listtest::visibleTexts;
using ui::IndexPath;

// A 320 × 440 table of 44-point rows shows exactly ten of them.
class TableViewTest : public listtest::ListTest {
  protected:
    // Each entry of rows is the row count of one section, and calling this again replaces both
    // source and table. The layoutIfNeeded here builds the visible cells, so counts read right
    // afterwards include this first layout.
    std::shared_ptr<ui::TableView> makeTable(std::vector<int> rows,
                                             ui::TableViewStyle style = ui::TableViewStyle::Plain) {
        source = std::make_shared<RowsSource>(std::move(rows));
        table = ui::TableView::initWithFrame({0, 0, 320, 440}, style);
        table->setDataSource(source);
        table->setDelegate(source);
        table->layoutIfNeeded();
        return table;
    }

    // Setting the offset alone neither adds nor removes cells; the layout pass after it does.
    void scrollTo(double y) {
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
    }

    std::shared_ptr<RowsSource> source;
    std::shared_ptr<ui::TableView> table;
};

TEST_F(TableViewTest, BuildsOnlyTheRowsInViewOfALongTable) {
    // 10000 rows × 44 gives 440000 points of content, yet only the ten rows in view are requested.
    makeTable({10000});

    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(source->cellRequests, 10);
    EXPECT_EQ(table->contentSize().height, 440000);
    EXPECT_EQ(visibleTexts(*table).front(), "0.0");

    // Half a row down, eleven rows show parts of themselves.
    scrollTo(22);
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 0}));
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 10}));
}

TEST_F(TableViewTest, ACellScrolledOutComesBackThroughDequeue) {
    makeTable({100});
    std::set<ui::TableViewCell*> firstScreen;
    for (const auto& cell : table->visibleCells())
        firstScreen.insert(cell.get());
    // A cell of the first screen is selected to show that reuse clears the selection.
    table->cellForRowAtIndexPath({0, 3})->setSelected(true);

    // An offset of 440 brings rows 10…19 into view and moves all ten first-screen cells out.
    scrollTo(440);

    // The next ten rows are the same ten cells, rebound to their new rows and no longer selected.
    EXPECT_EQ(source->cellsMade, 10);
    EXPECT_EQ(visibleTexts(*table).front(), "0.10");
    for (const auto& cell : table->visibleCells()) {
        EXPECT_TRUE(firstScreen.count(cell.get())) << cell->textLabel()->text();
        EXPECT_FALSE(cell->isSelected()) << cell->textLabel()->text();
        EXPECT_EQ(cell->superview(), table);
    }
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), nullptr);
    // Row 3 has left the view, so it has no cell; row 12 sits at 12 × 44 = 528 in content
    // coordinates.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 12})->frame(), (ui::Rect{0, 528, 320, 44}));
}

TEST_F(TableViewTest, DequeueGivesNothingWithoutARegistrationOrAQueuedCell) {
    makeTable({0});

    // With nothing registered and an empty queue, both the plain form and the index-path form
    // return null instead of building a cell.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("cell"), nullptr);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("cell", {0, 0}), nullptr);

    class ValueCell : public ui::TableViewCell {
      public:
        // Takes the (style, identifier) pair but always builds with Value1, the style whose
        // detailTextLabel is checked below.
        ValueCell(ui::TableViewCellStyle, const std::string& identifier)
            : TableViewCell(ui::TableViewCellStyle::Value1, identifier) {}
    };
    // After registration, a dequeue with an empty queue builds a new cell of the registered class.
    table->registerClass<ValueCell>("cell");
    auto cell = table->dequeueReusableCellWithIdentifier("cell");
    ASSERT_TRUE(std::dynamic_pointer_cast<ValueCell>(cell));
    EXPECT_EQ(cell->reuseIdentifier(), "cell");
    ASSERT_TRUE(cell->detailTextLabel());
}

TEST_F(TableViewTest, RowsOnScreenStayStaleUntilReloadData) {
    // Two sections of 3 and 2 rows all fit in view; requests holds the number of cells asked for
    // while building them.
    makeTable({3, 2});
    const int requests = source->cellRequests;

    // The source changes without the table being told; a plain layout pass keeps the rows, the
    // section count and the texts already built.
    source->rows = {1};
    source->prefix = "new ";
    table->setNeedsLayout();
    table->layoutIfNeeded();
    // Looking up a visible cell never asks the data source either.
    ASSERT_TRUE(table->cellForRowAtIndexPath({1, 1}));

    EXPECT_EQ(source->cellRequests, requests);
    EXPECT_EQ(visibleTexts(*table), (std::vector<std::string>{"0.0", "0.1", "0.2", "1.0", "1.1"}));
    EXPECT_EQ(table->numberOfSections(), 2);

    // reloadData asks the source again, giving one section with one row whose text has the prefix,
    // and row 1.1 no longer exists.
    table->reloadData();

    EXPECT_EQ(visibleTexts(*table), (std::vector<std::string>{"new 0.0"}));
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 1}), nullptr);
}

TEST_F(TableViewTest, TinyHeightsAreHonouredAsGiven) {
    // Grouped style with headers and footers of 0.01, row 0.1 of height 0 and row 1.0 of height
    // 49; the other row keeps the default 44.
    makeTable({2, 1}, ui::TableViewStyle::Grouped);
    source->headerHeight = 0.01;
    source->footerHeight = 0.01;
    source->rowHeights[{0, 1}] = 0;
    source->rowHeights[{1, 0}] = 49;
    table->reloadData();

    // The content runs as follows: header 0 from 0 to 0.01, row 0.0 from there to 44.01, row 0.1
    // taking no space, footer 0 to 44.02, header 1 to 44.03, row 1.0 to 93.03 and footer 1 to
    // 93.04.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).y, 0.01);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).y, 44.02);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({1, 0}).y, 44.03);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({1, 0}).height, 49);
    EXPECT_DOUBLE_EQ(table->contentSize().height, 93.04);
    // A row of no height is never built.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), nullptr);
    // Only rows 0.0 and 1.0 have cells.
    EXPECT_EQ(table->visibleCells().size(), 2u);
}

TEST_F(TableViewTest, DefaultHeightsFollowTheStyleAndTheRowHeight) {
    struct Case {
        ui::TableViewStyle style;
        double rowHeight;
        double secondRowY;
    };
    // Plain style puts row 1 directly after row 0 at the row height, while grouped style adds 18
    // points before the first row. The new row height reaches the frames only through the layout
    // pass after setRowHeight.
    for (const Case& c : {Case{ui::TableViewStyle::Plain, 44, 44},
                          Case{ui::TableViewStyle::Plain, 80, 80},
                          Case{ui::TableViewStyle::Grouped, 44, 18 + 44}}) {
        makeTable({2}, c.style);
        table->setRowHeight(c.rowHeight);
        table->layoutIfNeeded();
        EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).y, c.secondRowY) << c.rowHeight;
    }
}

TEST_F(TableViewTest, TableHeaderViewComesBeforeTheRows) {
    makeTable({3});
    auto header = ui::View::initWithFrame({0, 0, 100, 120});
    table->setTableHeaderView(header);
    table->layoutIfNeeded();

    // The header keeps its own height of 120 but is stretched to the table's width. Rows start
    // below it, and the content is 120 + 3 × 44 = 252 high.
    EXPECT_EQ(header->frame(), (ui::Rect{0, 0, 320, 120}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).y, 120);
    EXPECT_EQ(table->contentSize().height, 120 + 3 * 44);
}

// Selection by touch, per mode: the taps and what the delegate hears.
struct SelectionCase {
    // One mode's selection settings, the rows tapped in order, the delegate reports those taps
    // must produce, and the rows left selected.
    const char* name;
    bool multiple;
    bool editing;
    bool multipleWhileEditing;
    bool allowsSelection;
    std::vector<int> taps;  // rows of section 0
    std::vector<std::string> reports;
    std::vector<int> selected;
};

class TableSelectionTest : public TableViewTest,
                           public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(TableSelectionTest, ReportsWhatTheUserSelected) {
    const SelectionCase& c = GetParam();
    makeTable({5});
    // The settings are applied before any tap. Taps go through userSelectRowAtIndexPath, the path
    // that reports to the delegate, unlike selectRowAtIndexPath.
    table->setAllowsSelection(c.allowsSelection);
    table->setAllowsMultipleSelection(c.multiple);
    table->setEditing(c.editing, false);
    table->setAllowsMultipleSelectionDuringEditing(c.multipleWhileEditing);

    for (int row : c.taps)
        table->userSelectRowAtIndexPath({0, row});

    EXPECT_EQ(source->reports, c.reports);
    std::vector<int> selected;
    for (const auto& path : table->indexPathsForSelectedRows())
        selected.push_back(path.row);
    EXPECT_EQ(selected, c.selected);
    // All five rows fit in view, so every row has a cell whose selected state must agree with the
    // table's.
    for (int row = 0; row < 5; ++row) {
        const bool expected =
            std::find(c.selected.begin(), c.selected.end(), row) != c.selected.end();
        EXPECT_EQ(table->cellForRowAtIndexPath({0, row})->isSelected(), expected) << row;
    }
}

// In single mode the earlier row is deselected, and reported, before the new one, while the same
// row tapped twice is reported as selected twice with no deselect. In multiple mode a second tap
// on a selected row deselects it. While editing, a tap selects nothing when multipleWhileEditing
// is off; when it is on, several rows are selected even with multiple off. A tap on row 7 of 5 is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Modes, TableSelectionTest,
    ::testing::Values(
        SelectionCase{"Single", false, false, false, true, {1, 3},
                      {"select [0, 1]", "deselect [0, 1]", "select [0, 3]"}, {3}},
        SelectionCase{"SingleSameRowTwice", false, false, false, true, {2, 2},
                      {"select [0, 2]", "select [0, 2]"}, {2}},
        SelectionCase{"Multiple", true, false, false, true, {1, 3, 1},
                      {"select [0, 1]", "select [0, 3]", "deselect [0, 1]"}, {3}},
        SelectionCase{"NotAllowed", false, false, false, false, {1}, {}, {}},
        SelectionCase{"EditingWithoutSelection", false, true, false, true, {1}, {}, {}},
        SelectionCase{"EditingMultiple", false, true, true, true, {4, 0, 2, 4},
                      {"select [0, 4]", "select [0, 0]", "select [0, 2]", "deselect [0, 4]"},
                      {0, 2}},
        SelectionCase{"OutOfRange", false, false, false, true, {7}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableViewTest, SelectionInCodeIsNotReportedAndReloadClearsIt) {
    makeTable({5});
    // Selection in code is not reported. Row 2 replaces row 1 in this single-selection table,
    // since nothing is left once row 2 is deselected.
    table->selectRowAtIndexPath({0, 1}, false, ui::TableViewScrollPosition::None);
    table->selectRowAtIndexPath({0, 2}, true, ui::TableViewScrollPosition::None);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    table->deselectRowAtIndexPath({0, 2}, false);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_TRUE(source->reports.empty());

    // The user tap is reported, yet reloadData still clears it from the table and from the rebuilt
    // cell.
    table->userSelectRowAtIndexPath({0, 4});
    table->reloadData();
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 4})->isSelected());
}

// A row tap that closes its screen lets the table go while the table is still telling its
// delegate of the change: the table lasts until its selection rules have run.
TEST_F(TableViewTest, ADelegateThatLetsTheTableGoMidSelectionEndsTheTapSafely) {
    makeTable({10});
    table->selectRowAtIndexPath({0, 1}, false, ui::TableViewScrollPosition::None);
    // The weak pointer shows that the table is really freed; tapped is a raw pointer to call
    // through, because the member is reset during the call.
    std::weak_ptr<ui::TableView> weak = table;
    ui::TableView* tapped = table.get();
    // The first report already drops the last strong reference held here, yet both reports arrive,
    // so the table keeps itself alive until the tap's selection rules have run.
    source->afterReport = [this] { table.reset(); };

    tapped->userSelectRowAtIndexPath({0, 2});

    EXPECT_EQ(source->reports, (std::vector<std::string>{"deselect [0, 1]", "select [0, 2]"}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(TableViewTest, EditingRowsShowTheirControlAndMakeRoomForIt) {
    makeTable({3});
    // With Delete and Insert at once, the cell gets the combined style and its content view moves
    // 38 points right to make room for the control.
    source->editingStyle = ui::TableViewCellEditingStyle::Delete | ui::TableViewCellEditingStyle::Insert;
    table->setEditing(true, false);
    table->layoutIfNeeded();

    auto cell = table->cellForRowAtIndexPath({0, 1});
    EXPECT_TRUE(cell->isEditing());
    EXPECT_EQ(cell->editingStyle(),
              ui::TableViewCellEditingStyle::Delete | ui::TableViewCellEditingStyle::Insert);
    EXPECT_EQ(cell->contentView()->frame().x, 38);

    // Leaving editing returns the same cell's content view to x = 0.
    table->setEditing(false, false);
    table->layoutIfNeeded();
    EXPECT_FALSE(cell->isEditing());
    EXPECT_EQ(cell->contentView()->frame().x, 0);
}

TEST_F(TableViewTest, ScrollingToARowShowsIt) {
    makeTable({100});
    // Top placement for row 50 gives an offset of 50 × 44 = 2200.
    table->scrollToRowAtIndexPath({0, 50}, ui::TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 2200);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 50}));

    // Row 99 cannot reach the top, so the offset stops at the end of the content: 100 × 44 − 440 =
    // 3960.
    table->scrollToRowAtIndexPath({0, 99}, ui::TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 4400 - 440);
    // y = 4399 lies in row 99, which covers 4356…4400.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 4399}), (IndexPath{0, 99}));
}

}  // namespace

namespace {

// Like the play-record list: every row looks for the cell already on screen and otherwise
// builds a new one, so the queue is never taken from.
class NeverDequeues : public ui::TableViewDataSource {
  public:
    // Sixteen rows of 44 exactly fill the 704-point-high table used below.
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) override { return 16; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& table, const ui::IndexPath& path) override {
        // Returns the cell already on screen for this row if there is one, and a new cell
        // otherwise, so nothing is ever taken from the reuse queue.
        if (auto shown = table->cellForRowAtIndexPath(path)) return shown;
        return ui::TableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "cellID");
    }
};

TEST_F(TableViewTest, ReloadingWithoutDequeuingKeepsABoundedQueue) {
    auto rows = std::make_shared<NeverDequeues>();
    // No delegate is set and no layout is forced, so each reloadData alone builds the sixteen
    // rows. After 20 reloads the reuse queue must hold at most 64 cells rather than growing with
    // every reload.
    table = ui::TableView::initWithFrame({0, 0, 320, 704});
    table->setDataSource(rows);
    for (int reload = 0; reload < 20; ++reload)
        table->reloadData();
    EXPECT_EQ(table->visibleCells().size(), 16u);
    EXPECT_LE(table->reusableCellCount(), 64u);
}

}  // namespace

namespace {

// A finger's path over the rows, as (row under the finger) steps: down, moves, then up or a
// cancel; what it leaves selected and highlighted.
struct FingerCase {
    const char* name;
    std::vector<int> rows;  // first: where it goes down; last: where it lifts
    bool cancelled;
    std::vector<std::string> reports;
};

class TableFingerTest : public TableViewTest, public ::testing::WithParamInterface<FingerCase> {};

TEST_P(TableFingerTest, ALiftOnTheRowItWentDownOnSelectsIt) {
    const FingerCase& c = GetParam();
    makeTable({10});
    auto root = ui::View::initWithFrame({0, 0, 320, 440});
    root->addSubview(table);
    // y = row × 44 + 20 lies inside the row, 2 points above its middle.
    auto at = [](int row) { return ui::Point{100, row * 44.0 + 20}; };
    auto touch = std::make_shared<ui::Touch>(1, at(c.rows.front()), 0);
    const ui::Touches touches{touch};

    // The touch going down highlights the row at once, before any move or lift.
    table->touchesBegan(touches, ui::Event(touches, 0));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, c.rows.front()})->isHighlighted());
    // Each later step moves the same touch to the row in rows[step].
    for (size_t step = 1; step < c.rows.size(); ++step) {
        touch->moveTo(at(c.rows[step]), 0);
        table->touchesMoved(touches, ui::Event(touches, 0));
    }
    if (c.cancelled) {
        table->touchesCancelled(touches, ui::Event(touches, 0));
    } else {
        table->touchesEnded(touches, ui::Event(touches, 0));
    }

    EXPECT_EQ(source->reports, c.reports);
    // After a lift or a cancel no cell stays highlighted, whether or not the row was selected.
    for (const auto& cell : table->visibleCells())
        EXPECT_FALSE(cell->isHighlighted()) << cell->textLabel()->text();
}

// A lift on the row where the touch went down selects it, even after a move within that row. A
// finger that leaves the row loses the tap, and coming back does not restore it. A cancel selects
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, TableFingerTest,
    ::testing::Values(FingerCase{"Tap", {2}, false, {"select [0, 2]"}},
                      FingerCase{"SmallMoveOnTheRow", {2, 2}, false, {"select [0, 2]"}},
                      FingerCase{"MovedOffTheRow", {2, 3}, false, {}},
                      FingerCase{"MovedOffAndBack", {2, 3, 2}, false, {}},
                      FingerCase{"Cancelled", {2}, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Sections with a titled header view each.
class TitledSections : public RowsSource {
  public:
    using RowsSource::RowsSource;
    // Builds a new label on each call and counts it, so headersMade shows how many header views
    // the table asked for.
    std::shared_ptr<ui::View> viewForHeaderInSection(const std::shared_ptr<ui::TableView>&,
                                                     int section) override {
        ++headersMade;
        auto label = ui::Label::initWithFrame({});
        label->setText("第 " + std::to_string(section) + " 组");
        return label;
    }
    int headersMade = 0;
};

TEST_F(TableViewTest, SectionHeaderViewsFillTheirAreaWhileInView) {
    // Four sections of five rows each.
    auto titled = std::make_shared<TitledSections>(std::vector<int>{5, 5, 5, 5});
    titled->headerHeight = 30;
    // Puts this source in the fixture's member, and the table is built by hand, since makeTable
    // would create a plain RowsSource.
    source = titled;
    table = ui::TableView::initWithFrame({0, 0, 320, 440});
    table->setDataSource(source);
    table->setDelegate(source);
    table->layoutIfNeeded();

    // Each section is 30 + 5 × 44 = 250 high: sections 0 and 1 are in view.
    EXPECT_EQ(titled->headersMade, 2);
    auto second = table->headerViewForSection(1);
    ASSERT_TRUE(second);
    // Header 1 sits at 250 across the full table width, with the 30-point height given.
    EXPECT_EQ(second->frame(), (ui::Rect{0, 250, 320, 30}));
    EXPECT_EQ(table->headerViewForSection(2), nullptr);

    // At offset 500 the view spans 500…940. Section 0 and header 1 (250…280) are out of view,
    // header 1 is removed from the table, and header 2 comes into view at 2 × 250 = 500.
    scrollTo(500);
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(table->headerViewForSection(2)->frame().y, 500);
}

}  // namespace

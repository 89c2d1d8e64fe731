/*
 * Renders a 375 × 667 window at scale 2 holding a table or a grid, writes each bitmap as a PNG
 * into the render output directory, and checks what is drawn: rows with separators and selection,
 * editing circles, refresh header and footer states, and where flow-layout tiles land. PriceRows
 * feeds the table; Tile and Tiles feed the grid. Rows are 44 points tall throughout, so row n
 * spans y 44n to 44n + 44.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BitmapTesting.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Application.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using render::testing::findInk;
using render::testing::IsColor;
using render::testing::near;

const ui::Color kSeparator = ui::Color::rgb(200, 199, 204);
const ui::Color kSelected = ui::Color::rgb(217, 217, 217);
const ui::Color kTintBlue = ui::Color::rgb(0, 122, 255);
const ui::Color kGrey = ui::Color::rgb(128, 128, 128);

// Price rows: a name at the left, a value at the right.
class PriceRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& table, const ui::IndexPath& path) override {
        // A queued cell is reused when there is one; a new Value1 cell is made only when the queue
        // is empty.
        auto cell = table->dequeueReusableCellWithIdentifier("price");
        if (!cell) cell = ui::TableViewCell::initWithStyle(ui::TableViewCellStyle::Value1, "price");
        cell->textLabel()->setText("稳健理财 " + std::to_string(path.row + 1) + " 号");
        // The value cycles through 4.5%, 5.5% and 6.5% as row % 3 goes 0, 1, 2.
        cell->detailTextLabel()->setText(std::to_string(4 + path.row % 3) + ".5%");
        return cell;
    }
    // Set before layout to change the count; the refresh test uses 8 so the footer lands on
    // screen.
    int rows = 20;
};

class ListDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root->setBackgroundColor(ui::Color::white());
        root->makeKeyAndVisible();
        table->setDataSource(rows);
        table->setDelegate(rows);
        root->addSubview(table);
    }
    render::Bitmap renderAndSave(const std::string& name) {
        auto bitmap = render::renderView(*root, 2);
        // A failed write is a non-fatal failure; the bitmap is returned either way, so the pixel
        // checks still run.
        EXPECT_TRUE(bitmap.writePng(std::filesystem::path(VANTORO_RENDER_OUTPUT_DIR) / name));
        return bitmap;
    }

    // Declared before the views, so it is built before them and destroyed after them.
    test::Environment environment;
    // A window, so that a refresh header begun in it starts.
    std::shared_ptr<ui::Window> root = ui::Window::initWithFrame({0, 0, 375, 667});
    std::shared_ptr<PriceRows> rows = std::make_shared<PriceRows>();
    std::shared_ptr<ui::TableView> table = ui::TableView::initWithFrame({0, 0, 375, 667});
};

TEST_F(ListDrawingTest, RowsShowTheirTextsSeparatorsAndSelection) {
    table->layoutIfNeeded();
    table->selectRowAtIndexPath({0, 2}, false, ui::TableViewScrollPosition::None);
    auto bitmap = renderAndSave("list-rows.png");

    // The hairline under row 0 runs from the 15-point inset to the right edge.
    const ui::Rect underFirstRow{0, 43.5, 375, 0.5};
    // At scale 2 this strip is a single pixel row, row 87.
    auto line = findInk(bitmap, underFirstRow, [](const ui::Color& c) { return near(c, kSeparator, 0.06); });
    EXPECT_NEAR(line.box.x, 15, 0.5);
    EXPECT_NEAR(line.box.maxX(), 375, 0.5);
    // Row 2 is selected: grey behind its texts.
    EXPECT_THAT(bitmap.pixel(200, 2 * 44 + 5), IsColor(kSelected));
    EXPECT_THAT(bitmap.pixel(200, 1 * 44 + 5), IsColor(ui::Color::white()));
    // The name at the left and the grey value at the right of row 1.
    EXPECT_TRUE(findInk(bitmap, {15, 44, 150, 44}, render::testing::isDark).any());
    // x 300 to 360 of row 1 is where the right-aligned value is drawn.
    EXPECT_TRUE(findInk(bitmap, {300, 44, 60, 44}, [](const ui::Color& c) {
                    return near(c, ui::Color::rgb(142, 142, 147), 0.1);
                }).any());
}

TEST_F(ListDrawingTest, EditingRowsShowSelectionCircles) {
    table->setEditing(true, false);
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->userSelectRowAtIndexPath({0, 1});
    table->layoutIfNeeded();
    auto bitmap = renderAndSave("list-editing.png");

    // A filled blue circle before the selected row, a hollow one before the others.
    EXPECT_THAT(bitmap.pixel(12.5, 44 + 22), IsColor(kTintBlue));
    // Inside row 0's hollow circle white shows; the ring itself is looked for next.
    EXPECT_THAT(bitmap.pixel(19, 22 + 6), IsColor(ui::Color::white()));
    EXPECT_TRUE(findInk(bitmap, {8, 11, 22, 22}, [](const ui::Color& c) {
                    return near(c, ui::Color::rgb(199, 199, 204), 0.08);
                }).any());
    // The texts moved right to make room.
    EXPECT_FALSE(findInk(bitmap, {0, 44, 38, 44}, render::testing::isDark).any());
}

TEST_F(ListDrawingTest, RefreshControlsShowTheirStates) {
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    rows->rows = 8;
    auto header = ui::RefreshHeader::headerWithRefreshingBlock([] {});
    ui::ScrollViewRefresh::setHeader(table, header);
    auto footer = ui::RefreshFooter::footerWithRefreshingBlock([] {});
    footer->setTitle("上拉加载", ui::RefreshState::Idle);
    footer->stateLabel()->setFont(ui::Font::systemFont(15));
    ui::ScrollViewRefresh::setFooter(table, footer);
    table->layoutIfNeeded();
    // Pulled down far enough to ask for a refresh, not yet let go.
    table->setContentOffset({0, -70});
    auto pulled = renderAndSave("list-refresh-pulling.png");
    EXPECT_EQ(header->stateLabel()->text(), "下拉刷新");
    // The header sits in the 54 points above the rows, which a 70-point pull shows at y 16 to 70.
    EXPECT_TRUE(findInk(pulled, {0, 16, 375, 54}, [](const ui::Color& c) {
                    return near(c, kGrey, 0.1);
                }).any());
    // The arrow left of the texts.
    EXPECT_TRUE(findInk(pulled, {60, 16, 60, 54}, [](const ui::Color& c) {
                    return near(c, kGrey, 0.15);
                }).any());

    header->beginRefreshing();
    root->layoutIfNeeded();
    // Runs the work queued on the main loop; only after that must the header be in Refreshing.
    ns::RunLoop::main().runPending();
    ASSERT_EQ(header->state(), ui::RefreshState::Refreshing);
    table->layoutIfNeeded();
    auto refreshing = renderAndSave("list-refresh-refreshing.png");
    // The header's strip above the rows: its title in grey with the spinner left of the text;
    // the footer under the eighth row.
    auto grey = [](const ui::Color& c) { return near(c, kGrey, 0.15); };
    EXPECT_TRUE(findInk(refreshing, {100, 0, 175, 27}, grey).any());
    // More than 20 grey pixels, centred near y 27, the middle of the 54-point strip.
    const auto spinner = findInk(refreshing, {60, 10, 60, 34}, grey);
    EXPECT_GT(spinner.pixels, 20);
    EXPECT_NEAR(spinner.box.midY(), 27, 4);
    // While refreshing, the rows start under the 54-point strip, so the footer is expected at 54 +
    // 8 × 44 = 406.
    EXPECT_TRUE(findInk(refreshing, {100, 54 + 8 * 44, 175, 44}, [](const ui::Color& c) {
                    return near(c, kGrey, 0.1);
                }).any());
}

TEST_F(ListDrawingTest, AHeaderAtRestStaysHiddenAboveTheList) {
    // A list under a title bar: its refresh header must not show over the bar.
    table->setFrame({0, 100, 375, 567});
    ui::ScrollViewRefresh::setHeader(table, ui::RefreshHeader::headerWithRefreshingBlock([] {}));
    table->layoutIfNeeded();
    auto bitmap = renderAndSave("list-header-at-rest.png");

    // Any pixel above the table at y 100 that is not white, alpha ignored, would mean the header
    // showed over the bar.
    EXPECT_FALSE(findInk(bitmap, {0, 0, 375, 100}, [](const ui::Color& c) {
                     return !near(c, ui::Color::white());
                 }).any());
}

class Tile : public ui::CollectionViewCell {
  public:
    explicit Tile(const ui::Rect& frame) : CollectionViewCell(frame) {
        contentView()->setBackgroundColor(ui::Color::rgb(80, 140, 238));
    }
};

// Eight items and no per-item sizing, so each tile takes the layout's 110 × 110 item size.
class Tiles : public ui::CollectionViewDataSource, public ui::CollectionViewDelegateFlowLayout {
  public:
    int numberOfItemsInSection(const std::shared_ptr<ui::CollectionView>&, int) override {
        return 8;
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        const std::shared_ptr<ui::CollectionView>& grid, const ui::IndexPath& path) override {
        // Relies on registerClass<Tile> being called before the grid loads.
        return grid->dequeueReusableCellWithReuseIdentifier("tile", path);
    }
};

TEST_F(ListDrawingTest, GridTilesSitWhereTheFlowLayoutPutsThem) {
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setItemSize({110, 110});
    layout->setSectionInset({10, 10, 10, 10});
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    auto tiles = std::make_shared<Tiles>();
    auto grid = ui::CollectionView::initWithFrame({0, 0, 375, 667}, layout);
    grid->setBackgroundColor(ui::Color::white());
    grid->registerClass<Tile>("tile");
    grid->setDataSource(tiles);
    grid->setDelegate(tiles);
    root->addSubview(grid);
    grid->layoutIfNeeded();
    auto bitmap = renderAndSave("grid-three-columns.png");

    auto blue = [](const ui::Color& c) { return near(c, ui::Color::rgb(80, 140, 238)); };
    // 375 minus the two 10-point insets leaves 355: three 110-point tiles fit (340 with 5-point
    // gaps), four (455) do not, and the first row's ink spans x 10 to 365, so the spare room
    // widens its gaps.
    EXPECT_EQ(findInk(bitmap, {0, 0, 375, 122}, blue).box, (ui::Rect{10, 10, 355, 110}));
    // Eight tiles in rows of three put the last two in the third row at y 10 + 2 × 115 = 240;
    // their ink spans 225 points, two tiles with a 5-point gap.
    EXPECT_EQ(findInk(bitmap, {0, 240, 375, 130}, blue).box, (ui::Rect{10, 240, 225, 110}));
}

}  // namespace

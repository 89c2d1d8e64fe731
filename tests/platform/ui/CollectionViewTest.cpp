/*
 * Tests a collection view laid out by a flow layout, driven by a fake source that is both its data
 * source and its flow-layout delegate. The fixture registers the tile cell and banner classes,
 * hands the source to the view in both roles, and builds a 375 by 600 view. Each test sets the
 * source's public fields, forces layout, and then checks item and header frames, content size,
 * which supplementary kinds were asked for, cell reuse across scrolling, or the selection
 * callbacks. The source counts cell requests and records supplementary requests and selection
 * events so the tests can see what the view called.
 */
#include "platform/ui/CollectionView.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ListTestSupport.h"
#include "platform/ui/CollectionViewFlowLayout.h"

namespace {

using ui::IndexPath;
using ui::Rect;
using ui::Size;

// Holds the title set when the cell is dequeued, so a test can tell which index path a reused cell
// was last configured for.
class TileCell : public ui::CollectionViewCell {
  public:
    using CollectionViewCell::CollectionViewCell;
    std::string title;
};

class BannerHeader : public ui::CollectionReusableView {
  public:
    using CollectionReusableView::CollectionReusableView;
};

// A grid of tiles whose sizes, insets and spacing come from the delegate.
class GridSource : public ui::CollectionViewDataSource, public ui::CollectionViewDelegateFlowLayout {
  public:
    int numberOfSectionsInCollectionView(const std::shared_ptr<ui::CollectionView>&) override {
        return static_cast<int>(items.size());
    }
    int numberOfItemsInSection(const std::shared_ptr<ui::CollectionView>&, int section) override {
        // The section index is used unchecked, so the view must ask only for sections below the
        // size of items.
        return items[static_cast<size_t>(section)];
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        const std::shared_ptr<ui::CollectionView>& grid, const IndexPath& path) override {
        // Counted so a test can show that relaying out without reloadData asks for no new cells.
        ++cellRequests;
        auto cell = std::static_pointer_cast<TileCell>(
            grid->dequeueReusableCellWithReuseIdentifier("tile", path));
        // Section 0, item 36 gives "0.36", which the reuse test reads back after scrolling.
        cell->title = std::to_string(path.section) + "." + std::to_string(path.item());
        return cell;
    }
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        const std::shared_ptr<ui::CollectionView>& grid, const std::string& kind,
        const IndexPath& path) override {
        // Each entry is the kind followed by the section, so a test can check exactly which kinds
        // and sections were requested, and in what order.
        asked.push_back(kind + " " + std::to_string(path.section));
        return grid->dequeueReusableSupplementaryViewOfKind(kind, "banner", path);
    }
    Size sizeForItemAtIndexPath(const std::shared_ptr<ui::CollectionView>& grid,
                                const std::shared_ptr<ui::CollectionViewFlowLayout>& layout,
                                const IndexPath& path) override {
        // A path missing from sizes falls back to the base delegate; the tests expect 110 by 100
        // there, the item size the fixture gives the layout.
        auto found = sizes.find(path);
        return found != sizes.end() ? found->second
                                    : CollectionViewDelegateFlowLayout::sizeForItemAtIndexPath(
                                          grid, layout, path);
    }
    ui::EdgeInsets insetForSectionAtIndex(const std::shared_ptr<ui::CollectionView>&,
                                          const std::shared_ptr<ui::CollectionViewFlowLayout>&,
                                          int) override {
        return inset;
    }
    double minimumLineSpacingForSectionAtIndex(
        const std::shared_ptr<ui::CollectionView>&,
        const std::shared_ptr<ui::CollectionViewFlowLayout>&, int) override {
        return lineSpacing;
    }
    double minimumInteritemSpacingForSectionAtIndex(
        const std::shared_ptr<ui::CollectionView>&,
        const std::shared_ptr<ui::CollectionViewFlowLayout>&, int) override {
        return itemSpacing;
    }
    Size referenceSizeForHeaderInSection(const std::shared_ptr<ui::CollectionView>&,
                                         const std::shared_ptr<ui::CollectionViewFlowLayout>&,
                                         int section) override {
        // Only section 0 can have a header; a zero size makes the view skip that section's header
        // entirely.
        return section == 0 ? header : Size{};
    }
    void didSelectItemAtIndexPath(const std::shared_ptr<ui::CollectionView>&,
                                  const IndexPath& path) override {
        reports.push_back("select " + path.description());
    }
    void didDeselectItemAtIndexPath(const std::shared_ptr<ui::CollectionView>&,
                                    const IndexPath& path) override {
        reports.push_back("deselect " + path.description());
    }

    // By default there is one section of seven items.
    std::vector<int> items{7};
    std::map<IndexPath, Size> sizes;
    ui::EdgeInsets inset;
    double lineSpacing = 0;
    double itemSpacing = 0;
    Size header;
    int cellRequests = 0;
    std::vector<std::string> asked;
    std::vector<std::string> reports;
};

class CollectionViewTest : public listtest::ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        // This is the tile size used for every item that has no entry in sizes.
        layout->setItemSize({110, 100});
        grid->registerClass<TileCell>("tile");
        grid->registerClassForSupplementaryViewOfKind<BannerHeader>(
            ui::CollectionElementKindSectionHeader, "banner");
        grid->registerClassForSupplementaryViewOfKind<BannerHeader>(
            ui::CollectionElementKindSectionFooter, "banner");
        grid->setDataSource(source);
        grid->setDelegate(source);
    }

    // Forces layout first so the attributes exist, then reads section 0 only, using the item count
    // the view has cached rather than the source's count.
    std::map<int, Rect> itemFrames() {
        grid->layoutIfNeeded();
        std::map<int, Rect> frames;
        for (int item = 0; item < grid->numberOfItemsInSection(0); ++item)
            frames[item] = layout->layoutAttributesForItemAtIndexPath({0, item})->frame;
        return frames;
    }

    std::shared_ptr<GridSource> source = std::make_shared<GridSource>();
    std::shared_ptr<ui::CollectionViewFlowLayout> layout =
        std::make_shared<ui::CollectionViewFlowLayout>();
    std::shared_ptr<ui::CollectionView> grid =
        ui::CollectionView::initWithFrame({0, 0, 375, 600}, layout);
};

// The header is 40 high and the top inset is 10, so the first line starts at y 50. Later lines
// follow at 50 + 100 + 8 = 158 and 158 + 108 = 266. A fourth tile per line would need 440 + 15
// points, more than the 355 available.
TEST_F(CollectionViewTest, ThreeColumnGridSpreadsFullLinesBetweenTheInsets) {
    source->inset = {10, 10, 10, 10};
    source->itemSpacing = 5;
    source->lineSpacing = 8;
    source->header = {375, 40};

    // 355 points between the insets take three 110-point tiles; the 25 left over go between
    // them. The last line keeps the minimum spacing from the left.
    EXPECT_EQ(itemFrames(), (std::map<int, Rect>{
                                {0, {10, 50, 110, 100}},
                                {1, {132.5, 50, 110, 100}},
                                {2, {255, 50, 110, 100}},
                                {3, {10, 158, 110, 100}},
                                {4, {132.5, 158, 110, 100}},
                                {5, {255, 158, 110, 100}},
                                {6, {10, 266, 110, 100}},
                            }));
    // 266 + 100 for the last line, plus the bottom inset of 10, gives a height of 376.
    EXPECT_EQ(grid->contentSize(), (Size{375, 376}));
    EXPECT_EQ(layout->layoutAttributesForSupplementaryViewOfKind(
                        ui::CollectionElementKindSectionHeader, {0, 0})
                  ->frame,
              (Rect{0, 0, 375, 40}));
}

// Two 187.5-point tiles fill the 375 width exactly, so they share a line. That line starts at y
// 35, below the title row, and the next starts at 35 + 150 = 185.
TEST_F(CollectionViewTest, FullWidthRowAboveTwoTilesALine) {
    // A title row across the grid, then tiles half the width each, without spacing.
    source->items = {4};
    source->sizes[{0, 0}] = {375, 35};
    for (int item = 1; item < 4; ++item)
        source->sizes[{0, item}] = {187.5, 150};

    EXPECT_EQ(itemFrames(), (std::map<int, Rect>{
                                {0, {0, 0, 375, 35}},
                                {1, {0, 35, 187.5, 150}},
                                {2, {187.5, 35, 187.5, 150}},
                                {3, {0, 185, 187.5, 150}},
                            }));
}

// The line is 100 high, the height of its tallest item, so the 60-high tile sits (100 - 60) / 2 =
// 20 down. Both items are on the last line, so the spacing stays at the minimum 10 and item 1
// starts at x 110.
TEST_F(CollectionViewTest, ItemsOfALineAreCentredOnItsTallestItem) {
    source->items = {2};
    source->itemSpacing = 10;
    source->sizes[{0, 0}] = {100, 60};
    source->sizes[{0, 1}] = {100, 100};

    EXPECT_EQ(itemFrames(),
              (std::map<int, Rect>{{0, {0, 20, 100, 60}}, {1, {110, 0, 100, 100}}}));
}

TEST_F(CollectionViewTest, SupplementaryViewsAreAskedOnlyForTheSizedKinds) {
    source->items = {2, 2};
    source->header = {375, 40};
    grid->layoutIfNeeded();

    // Section 1 has a zero header size and no footer has a size: neither is asked for.
    EXPECT_EQ(source->asked, (std::vector<std::string>{ui::CollectionElementKindSectionHeader + " 0"}));
    auto header = grid->supplementaryViewForElementKind(ui::CollectionElementKindSectionHeader,
                                                        {0, 0});
    ASSERT_TRUE(std::dynamic_pointer_cast<BannerHeader>(header));
    EXPECT_EQ(header->frame(), (Rect{0, 0, 375, 40}));
    // The header is added to the grid itself as a subview, not just created.
    EXPECT_EQ(header->superview(), grid);
}

// Four 110-point tiles would need 440 points, so three fit in each 375-point line. That makes 20
// lines, 2000 points in all. A 600-point view shows six lines, which is 18 cells.
TEST_F(CollectionViewTest, TilesScrolledOutAreReusedAndRowsStayStaleUntilReload) {
    source->items = {60};  // 20 lines of three 100-point tiles
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->visibleCells().size(), 18u);
    std::set<ui::CollectionViewCell*> firstScreen;
    for (const auto& cell : grid->visibleCells())
        firstScreen.insert(cell.get());

    grid->setContentOffset({0, 1200});
    for (const auto& cell : grid->visibleCells())
        EXPECT_TRUE(firstScreen.count(cell.get()));
    EXPECT_EQ(std::static_pointer_cast<TileCell>(grid->cellForItemAtIndexPath({0, 36}))->title,
              "0.36");

    // Changing the source and laying out again keeps the cached 60 items and asks for no cells.
    // Only reloadData queries the source again.
    const int requests = source->cellRequests;
    source->items = {1};
    grid->setNeedsLayout();
    grid->layoutIfNeeded();
    EXPECT_EQ(source->cellRequests, requests);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 60);

    grid->reloadData();
    EXPECT_EQ(grid->numberOfItemsInSection(0), 1);
    // A single 100-high line with no insets gives a height of 100.
    EXPECT_EQ(grid->contentSize().height, 100);
}

// In single selection, choosing a new item first deselects the old one. The deselect is reported
// between the two selects.
TEST_F(CollectionViewTest, SelectionFollowsTheModes) {
    grid->layoutIfNeeded();
    grid->userSelectItemAtIndexPath({0, 1});
    grid->userSelectItemAtIndexPath({0, 2});
    EXPECT_EQ(source->reports, (std::vector<std::string>{"select [0, 1]", "deselect [0, 1]",
                                                         "select [0, 2]"}));
    EXPECT_TRUE(grid->cellForItemAtIndexPath({0, 2})->isSelected());

    source->reports.clear();
    // With multiple selection on, choosing an item that is already selected deselects it, and the
    // other selections are kept.
    grid->setAllowsMultipleSelection(true);
    grid->userSelectItemAtIndexPath({0, 3});
    grid->userSelectItemAtIndexPath({0, 2});
    EXPECT_EQ(source->reports, (std::vector<std::string>{"select [0, 3]", "deselect [0, 2]"}));

    source->reports.clear();
    // With selection turned off, user selection is ignored and reports nothing, but the existing
    // selection of [0, 3] stays.
    grid->setAllowsSelection(false);
    grid->userSelectItemAtIndexPath({0, 4});
    EXPECT_TRUE(source->reports.empty());
    EXPECT_EQ(grid->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 3}}));
}

}  // namespace

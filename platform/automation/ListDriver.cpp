#include "platform/automation/ListDriver.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/automation/AppDriver.h"
#include "platform/render/ScreenReader.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace automation {

namespace {

// A finger lifted and put down again this many times at most to reach a place in a list.
constexpr int kMostDrags = 400;
// Part of the list's height one drag covers, so the finger stays on the list.
constexpr double kDragShare = 0.6;
constexpr double kSlack = 0.5;
// How far a pull takes the content past the top, in refresh header heights.
constexpr double kPullShare = 1.5;

template <class List>
std::shared_ptr<List> frontmost(const AppDriver& driver) {
    auto lists = driver.findByClass<List>();
    return lists.empty() ? nullptr : lists.front();
}

// The scroll view a step works on: around the located view, else the frontmost that fits.
std::shared_ptr<ui::ScrollView> locateScrollView(
    const AppDriver& driver, const std::string& locator,
    const std::function<bool(const ui::ScrollView&)>& fits, std::string& failure) {
    if (locator.empty()) {
        for (const auto& scrollView : driver.findByClass<ui::ScrollView>()) {
            if (fits(*scrollView)) return scrollView;
        }
        failure = "no visible list fits";
        return nullptr;
    }
    auto view = driver.findVisible(locator);
    if (!view) {
        failure = "no visible view is " + quoted(locator);
        return nullptr;
    }
    for (auto around = view; around; around = around->superview()) {
        auto scrollView = std::dynamic_pointer_cast<ui::ScrollView>(around);
        if (scrollView && fits(*scrollView)) return scrollView;
    }
    failure = "no list around " + quoted(locator);
    return nullptr;
}

// Drags the content (a finger-length at a time, a finger lifted between) until `arrived` holds
// or the content stops moving; whether it arrived. `toward` says which way to go from the
// offset now: -1 up the content, +1 down it.
bool dragUntil(AppDriver& driver, const std::shared_ptr<ui::ScrollView>& scrollView,
               const std::function<bool()>& arrived, const std::function<int()>& toward) {
    const double reach = std::max(1.0, scrollView->bounds().height * kDragShare);
    for (int drag = 0; drag < kMostDrags; ++drag) {
        if (arrived()) return true;
        const double offset = scrollView->contentOffset().y;
        // Moving the content down the list means the finger goes up.
        driver.drag(scrollView, 0, -toward() * reach);
        // Where the finger left the content counts: rows a load-more adds while the content
        // settles do not send the finger on.
        const bool there = arrived();
        const bool moved = scrollView->contentOffset().y != offset;
        driver.letContentRest();
        if (there) return true;
        if (!moved) return arrived();  // it does not move
    }
    return arrived();
}

bool atTop(const ui::ScrollView& scrollView) {
    return scrollView.contentOffset().y <= scrollView.minimumContentOffset().y + kSlack;
}

bool atEnd(const ui::ScrollView& scrollView) {
    return scrollView.contentOffset().y >= scrollView.maximumContentOffset().y - kSlack;
}

std::string place(int section, int row) {
    return std::to_string(section) + " " + std::to_string(row);
}

}  // namespace

std::string tapRow(AppDriver& driver, int section, int row) {
    auto table = frontmost<ui::TableView>(driver);
    if (!table) return "no visible table";
    if (section < 0 || section >= table->numberOfSections() || row < 0 ||
        row >= table->numberOfRowsInSection(section)) {
        return "the table has no row " + place(section, row);
    }
    driver.scrollRectIntoView(table, table->rectForRowAtIndexPath({section, row}));
    auto cell = table->cellForRowAtIndexPath({section, row});
    if (!cell) return "row " + place(section, row) + " did not come into view";
    return driver.tap(cell).failure;
}

std::string tapItem(AppDriver& driver, int section, int item) {
    auto grid = frontmost<ui::CollectionView>(driver);
    if (!grid) return "no visible grid";
    if (section < 0 || section >= grid->numberOfSections() || item < 0 ||
        item >= grid->numberOfItemsInSection(section)) {
        return "the grid has no item " + place(section, item);
    }
    auto attributes = grid->collectionViewLayout()->layoutAttributesForItemAtIndexPath(
        {section, item});
    if (attributes) driver.scrollRectIntoView(grid, attributes->frame);
    auto cell = grid->cellForItemAtIndexPath({section, item});
    if (!cell) return "item " + place(section, item) + " did not come into view";
    return driver.tap(cell).failure;
}

std::string pullToRefresh(AppDriver& driver, const std::string& locator) {
    std::string failure;
    auto scrollView = locateScrollView(
        driver, locator,
        [](const ui::ScrollView& view) { return ui::ScrollViewRefresh::header(view) != nullptr; },
        failure);
    if (!scrollView) return failure;
    auto header = ui::ScrollViewRefresh::header(*scrollView);
    if (header->isRefreshing()) return "the list is already refreshing";
    dragUntil(driver, scrollView, [&] { return atTop(*scrollView); }, [] { return -1; });
    // Past the top the content resists, so the finger travels further than the header is
    // high: as far as takes the content half as far again past the header's whole height, as
    // a thumb pulls.
    const double pastTop = ui::ScrollView::rubberBandDistance(
        ui::RefreshHeader::kHeight * kPullShare, scrollView->bounds().height);
    if (!std::isfinite(pastTop)) return "the list is too short to pull its header into view";
    // The content rests at the top, or within a rounding of it.
    const double toTop = scrollView->contentOffset().y - scrollView->minimumContentOffset().y;
    driver.drag(scrollView, 0, std::max(0.0, toTop) + pastTop);
    driver.letContentRest();
    if (!header->isRefreshing()) return "the list did not start refreshing";
    return "";
}

namespace {

bool canScrollFurtherDown(const ui::ScrollView& view) {
    return view.isScrollEnabled() && !atEnd(view);
}

double visibleArea(const ui::View& view) {
    const auto visible = visibleRectInWindow(view);
    return visible.width * visible.height;
}

// Without a name: the lists on screen that can still move their content up, the largest first
// (a ticker or a banner is never taken for the page's list), the frontmost among equals.
std::shared_ptr<ui::ScrollView> listThatCanScrollDown(const AppDriver& driver) {
    std::shared_ptr<ui::ScrollView> chosen;
    double chosenArea = 0;
    for (const auto& scrollView : driver.findByClass<ui::ScrollView>()) {
        if (!canScrollFurtherDown(*scrollView)) continue;
        const double area = visibleArea(*scrollView);
        if (area > chosenArea) {
            chosen = scrollView;
            chosenArea = area;
        }
    }
    return chosen;
}

}  // namespace

std::string scrollToEnd(AppDriver& driver, const std::string& locator) {
    std::string failure;
    std::shared_ptr<ui::ScrollView> scrollView;
    if (locator.empty()) {
        scrollView = listThatCanScrollDown(driver);
        if (!scrollView) return "no visible list can scroll further down";
    } else {
        scrollView = locateScrollView(
            driver, locator,
            [](const ui::ScrollView& view) {
                return view.maximumContentOffset().y > view.minimumContentOffset().y ||
                       view.alwaysBounceVertical();
            },
            failure);
        if (!scrollView) return failure;
    }
    const double start = scrollView->contentOffset().y;
    // An auto-loading footer may add rows while the list moves; the end is where it is now.
    const bool arrived =
        dragUntil(driver, scrollView, [&] { return atEnd(*scrollView); }, [] { return 1; });
    if (!arrived && scrollView->contentOffset().y == start) {
        return "the list " + describeFrame(*scrollView) + " did not move";
    }
    if (!arrived) return "the list did not reach its end";
    // Content shorter than the list: a drag up shows that there is no more.
    if (scrollView->maximumContentOffset().y <= scrollView->minimumContentOffset().y) {
        driver.drag(scrollView, 0, -scrollView->bounds().height * kDragShare / 2);
        driver.letContentRest();
    }
    return "";
}

}  // namespace automation

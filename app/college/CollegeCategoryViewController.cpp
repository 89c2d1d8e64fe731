/*
 * Shows one category's courses in a table under a title bar, fetched page by page through
 * CourseListRefresh with the category's type. Pull-down reloads from the first page and pull-up
 * asks paging_ for the next. Each answered request reloads the table and settles the refresh
 * controls from paging_. Rows read straight from paging_'s records, and a tapped row goes to
 * opener_.
 */
#include "app/college/CollegeCategoryViewController.h"

#include "app/college/CollegeRotation.h"
#include "app/college/CollegeTableViewCell.h"
#include "app/college/CourseListRefresh.h"
#include "app/frame/PagedListRefresh.h"
#include "app/frame/Theme.h"
#include "platform/ui/NavigationController.h"

namespace {

using S = DesignScale;
constexpr const char* kCellIdentifier = "id";
}  // namespace

CollegeCategoryViewController::~CollegeCategoryViewController() = default;

void CollegeCategoryViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    createUI();
    // The first page is asked for only after createUI, so its answer always finds tableView_ and
    // footer_ in place.
    loadNewData();
    CollegeRotation::keepOffWhileShown(shared_from_this());
}

void CollegeCategoryViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    // This runs on every appearance, so coming back from a course page, which turns rotation on,
    // turns it off again.
    CollegeRotation::allow(false);
}

void CollegeCategoryViewController::createUI() {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    headerView_ = HeaderView::initViewWithFrame({0, 0, W, 64}, titles_);
    // The button holds the screen weakly, so the title bar does not keep a popped list alive.
    headerView_->leftButton()->addTarget(
        std::weak_ptr<CollegeCategoryViewController>(
            std::static_pointer_cast<CollegeCategoryViewController>(shared_from_this())),
        &CollegeCategoryViewController::back, ui::ControlEvent::TouchUpInside);
    view()->addSubview(headerView_);

    // The table fills everything below the 64-point title bar; on a 667-high screen it is 603
    // high.
    tableView_ = ui::TableView::initWithFrame({0, 64, W, H - 64});
    tableView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setRowHeight(S::y(100));
    tableView_->registerClass<CollegeTableViewCell>(kCellIdentifier);
    auto self = std::static_pointer_cast<CollegeCategoryViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    std::weak_ptr<CollegeCategoryViewController> weak = self;
    PagedListRefresh::addHeader(tableView_, weak, &CollegeCategoryViewController::loadNewData);
    footer_ =
        PagedListRefresh::addFooter(tableView_, weak, &CollegeCategoryViewController::loadMoreData);
}

void CollegeCategoryViewController::loadNewData() {
    createSource(paging_.reload());
}

void CollegeCategoryViewController::loadMoreData() {
    // When paging_ gives no request for more, nothing is fetched, and the footer's spinner is
    // ended at once rather than left running.
    if (auto request = paging_.loadMore()) {
        createSource(*request);
    } else if (footer_) {
        footer_->endRefreshing();
    }
}

void CollegeCategoryViewController::createSource(
    const CourseListRefresh::Paging::Request& request) {
    // The callback holds the list weakly, so a list popped before the answer arrives is never
    // settled.
    std::weak_ptr<CollegeCategoryViewController> weak =
        std::static_pointer_cast<CollegeCategoryViewController>(shared_from_this());
    CourseListRefresh::postPage(shared_from_this(), paging_, request, type_, [weak] {
        if (auto list = weak.lock()) list->settle();
    });
}

void CollegeCategoryViewController::settle() {
    tableView_->reloadData();
    // The table is reloaded first, then paging_'s footer state goes to PagedListRefresh to settle
    // the refresh controls.
    PagedListRefresh::settle(tableView_, paging_.footer());
}

int CollegeCategoryViewController::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&,
                                                         int) {
    // One row for each record paging_ holds.
    return static_cast<int>(paging_.records().size());
}

std::shared_ptr<ui::TableViewCell> CollegeCategoryViewController::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<CollegeTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    // record returns null for a row with no record, and the cell then goes back without a model.
    if (const auto* record = paging_.record(static_cast<size_t>(indexPath.row))) {
        cell->setModel(*record);
    }
    return cell;
}

void CollegeCategoryViewController::didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                                            const ui::IndexPath& indexPath) {
    if (const auto* record = paging_.record(static_cast<size_t>(indexPath.row))) {
        opener_.open(shared_from_this(), *record, CourseOpener::selectionOf(tableView_));
    }
}

void CollegeCategoryViewController::back() {
    // Outside a navigation controller the button does nothing.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

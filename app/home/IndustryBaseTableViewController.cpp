/*
 * Runs the news tabs. Each tab owns a NewsFeed that does the requests and page bookkeeping. The
 * controller holds the table, shows the feed's records as rows, and ends the refresh controls
 * whenever the feed settles. viewDidLoad must run before any load: it makes the table, gives the
 * feed the screen and its settled callback, and adds the header and footer. Each subclass calls it
 * first and only then starts the first reload. A row tap presents the article page with the
 * record's id and like count. AllVC also puts a banner picture, read from the stored start-up
 * record, above its list.
 */
#include "app/home/IndustryBaseTableViewController.h"

#include <nlohmann/json.hpp>

#include "app/frame/PagedListRefresh.h"
#include "app/frame/StartPage.h"
#include "app/frame/Theme.h"
#include "app/home/IndustryBaseTableViewCell.h"
#include "app/home/IndustryDetailsViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace {

using S = DesignScale;

// These options leave the category unset; the tabs built with them set it later through
// postDataWithConsultType.
NewsFeed::Options newsTabOptions() {
    NewsFeed::Options options;
    options.policy = NewsFeed::Paging::Policy::KeepOnRefusal;
    options.logsForm = true;
    return options;
}

}  // namespace

IndustryBaseTableViewController::IndustryBaseTableViewController()
    : IndustryBaseTableViewController(newsTabOptions()) {}

IndustryBaseTableViewController::IndustryBaseTableViewController(NewsFeed::Options options)
    : feed_(std::move(options)) {}

void IndustryBaseTableViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    // The table starts 64 points plus 40 design units down and ends at the screen bottom. For
    // example, if S::y(40) is 40 and H is 667, top is 104 and the height is 563.
    const double top = 64 + S::y(40);
    tableView_ = ui::TableView::initWithFrame({0, top, W, H - top});
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(ui::Color::white());
    tableView_->setEstimatedRowHeight(200);
    // The controller serves as its table's data source and delegate through its own shared
    // pointer.
    auto self = std::dynamic_pointer_cast<IndustryBaseTableViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);

    feed_.setScreen(self);
    std::weak_ptr<IndustryBaseTableViewController> weak = self;
    // The feed is a member, so a strong capture here would let the controller keep itself alive
    // through its own feed. Once the screen is gone, a late settle does nothing.
    feed_.setSettled([weak] {
        if (auto list = weak.lock()) list->settle();
    });
    addHeaderRefresh();
    addFooterRefresh();
}

void IndustryBaseTableViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto window = ui::Application::shared().lastWindow()) {
        // Undoes the hiding done by a row tap. Every subview of the last window is shown,
        // including any that was hidden for another reason.
        for (const auto& view : window->subviews()) view->setHidden(false);
    }
}

void IndustryBaseTableViewController::addHeaderRefresh() {
    PagedListRefresh::addHeader(tableView_, weak_from_this(),
                                &IndustryBaseTableViewController::loadNewData);
}

void IndustryBaseTableViewController::addFooterRefresh() {
    // Only the footer is kept, so that loadMoreData can end it by hand; the header is not kept.
    footer_ = PagedListRefresh::addFooter(tableView_, weak_from_this(),
                                          &IndustryBaseTableViewController::loadMoreData);
}

// The new category is stored before the reload, so the first page is asked for under it.
void IndustryBaseTableViewController::postDataWithConsultType(const std::string& type) {
    feed_.setConsultType(type);
    feed_.reload();
}

void IndustryBaseTableViewController::loadNewData() {
    feed_.reload();
}

// When loadMore asks for nothing (returns false), the footer is ended here at once. Otherwise it
// is ended through settle when the feed's outcome arrives.
void IndustryBaseTableViewController::loadMoreData() {
    // While a reload runs its outcome ends the footer too; nothing more is asked now.
    if (!feed_.loadMore() && footer_) footer_->endRefreshing();
}

// Redraws every row from the feed's records first. Then PagedListRefresh ends the header and sets
// the footer from the paging's footer state.
void IndustryBaseTableViewController::settle() {
    tableView_->reloadData();
    PagedListRefresh::settle(tableView_, feed_.paging().footer());
}

int IndustryBaseTableViewController::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&,
                                                           int) {
    // One row per held record; the section index is ignored, so the table has one list.
    return static_cast<int>(feed_.paging().records().size());
}

std::shared_ptr<ui::TableViewCell> IndustryBaseTableViewController::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    auto cell = IndustryBaseTableViewCell::cellWithTableView(tableView);
    // record returns null for a row outside the held records. The cell then goes back without
    // being bound.
    if (const auto* record = feed_.paging().record(static_cast<size_t>(indexPath.row))) {
        cell->setIndustryBaseModel(*record);
    }
    return cell;
}

double IndustryBaseTableViewController::heightForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>&, const ui::IndexPath&) {
    // Every row is a fixed 120 design units high, whatever its title.
    return DesignScale::y(120);
}

void IndustryBaseTableViewController::didSelectRowAtIndexPath(
    const std::shared_ptr<ui::TableView>&, const ui::IndexPath& indexPath) {
    const auto* record = feed_.paging().record(static_cast<size_t>(indexPath.row));
    if (!record) return;
    auto page = std::make_shared<IndustryDetailsViewController>();
    page->setDetailNewsId(record->news_id);
    page->setCount(record->liked_num);
    std::weak_ptr<IndustryBaseTableViewController> weak =
        std::dynamic_pointer_cast<IndustryBaseTableViewController>(shared_from_this());
    // The article page calls this on closing, with whether its like button was tapped. Only a tap
    // reloads the first page, so the list picks up the new count.
    page->setSupportBlock([weak](bool liked) {
        if (!liked) return;
        if (auto list = weak.lock()) list->loadNewData();
    });
    // What lies on the last window now (the screen's back button among it) is hidden under the
    // article page until a list shows again.
    std::vector<std::shared_ptr<ui::View>> covered;
    // The subviews are copied before presenting. Views the article page puts on the window
    // afterwards are therefore not hidden; only the ones captured here are.
    if (auto window = ui::Application::shared().lastWindow()) covered = window->subviews();
    presentViewController(page, true);
    for (const auto& view : covered) view->setHidden(true);
}

// The tabs

AllVC::AllVC()
    : IndustryBaseTableViewController([] {
          // AllVC sets its category ("1") here. Its first reload comes from createSource, not from
          // postDataWithConsultType.
          NewsFeed::Options options;
          options.consultType = "1";
          options.policy = NewsFeed::Paging::Policy::KeepOnRefusal;
          options.logsFailures = true;
          options.presentsNoNetwork = true;
          return options;
      }()) {}

void AllVC::viewDidLoad() {
    IndustryBaseTableViewController::viewDidLoad();
    // The order matters: the base viewDidLoad makes the table before createUI sets the banner as
    // its header. createSource then reloads, and createData fills the banner.
    createUI();
    createSource();
    createData();
}

void AllVC::createUI() {
    const double W = DesignScale::W();
    // The carousel shows the local "img_banner" picture until an address is given in createData.
    bannerView_ = ui::Carousel::initWithFrame(
        {0, S::y(107), W, S::y(150)},
        std::dynamic_pointer_cast<ui::CarouselDelegate>(shared_from_this()),
        ui::Image::named("img_banner"));
    tableView()->setTableHeaderView(bannerView_);
}

void AllVC::createSource() {
    loadNewData();
}

namespace {

// The "所有" banner's side of the start-up record, taken out of it off the main loop.
struct ConsultBanner {
    std::string logged;  // the stored list, as the console shows it
    std::vector<std::string> addresses;
    std::vector<std::string> ids;
};

ConsultBanner consultBanner(const StartPage::Stored& stored) {
    // Entries without an address or an id keep both lists aligned.
    // A stored text need not be UTF-8; the console shows such bytes replaced.
    return {stored.list(&StartPage::consult).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            stored.entryTexts(&StartPage::consult, "carousel_url"),
            stored.entryTexts(&StartPage::consult, "carousel_id")};
}

}  // namespace

void AllVC::createData() {
    std::weak_ptr<AllVC> weak = std::static_pointer_cast<AllVC>(shared_from_this());
    // consultBanner runs off the main loop. The callback holds the tab only weakly, so a closed
    // tab ignores the result.
    StartPage::readInBackground<ConsultBanner>(consultBanner, [weak](ConsultBanner& banner) {
        auto self = weak.lock();
        if (!self) return;
        ns::log(banner.logged);
        self->imageArr_ = std::move(banner.addresses);
        self->imageIdArr_ = std::move(banner.ids);
        // With no stored address, the banner keeps its placeholder picture.
        if (self->imageArr_.empty()) return;
        // Only the first address goes to the carousel, although all ids are kept. A tap therefore
        // reports index 0 and logs the first id.
        self->bannerView_->setImageURLStringsGroup({self->imageArr_.front()});
    });
}

void AllVC::didSelectItemAtIndex(const std::shared_ptr<ui::Carousel>&, int index) {
    // An index outside the stored ids is ignored; a valid one is only logged.
    if (index < 0 || static_cast<size_t>(index) >= imageIdArr_.size()) return;
    ns::log("点击的图片ID" + imageIdArr_[static_cast<size_t>(index)]);
}

// Each tab below calls the base viewDidLoad first, because the feed needs its screen and settled
// callback before postDataWithConsultType reloads it.
void HottestNewsVC::viewDidLoad() {
    IndustryBaseTableViewController::viewDidLoad();
    postDataWithConsultType("2");
}

void InvestmentVC::viewDidLoad() {
    IndustryBaseTableViewController::viewDidLoad();
    postDataWithConsultType("3");
}

void ChinaVC::viewDidLoad() {
    IndustryBaseTableViewController::viewDidLoad();
    postDataWithConsultType("4");
}

void InternationalVC::viewDidLoad() {
    IndustryBaseTableViewController::viewDidLoad();
    postDataWithConsultType("5");
}

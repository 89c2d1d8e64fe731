/*
 * Runs the home tab as one table. Its header is a HomeHeaderView, and it has two sections: a fixed
 * hot-article row and the rows of the paged NewsFeed. `viewDidLoad` ties the feed to this screen
 * and to `settle`, which reloads the table and ends the refresh controls after each load. The
 * start-up record is read off the main loop and passed to `fillHeader`, which installs the banner
 * pictures and the header's tap callbacks. Taps leave the screen through `pushWithoutTabBar`, a
 * switch of tab, or by presenting the article page.
 */
#include "app/home/HomeViewController.h"

#include "app/frame/PagedListRefresh.h"
#include "app/frame/ScreenFactories.h"
#include "app/frame/StartPage.h"
#include "app/frame/Theme.h"
#include "app/home/BrandIntroductionVC.h"
#include "app/home/HotArticleCell.h"
#include "app/home/IndustryBaseTableViewCell.h"
#include "app/home/IndustryDetailsViewController.h"
#include "app/home/IndustryInformationVC.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace {

using S = DesignScale;

constexpr int kHotArticleSection = 0;
constexpr int kArticleSection = 1;
// Index of the tab that module tag 13 selects.
constexpr int kCollegeTab = 1;

// Options for `feed_`, taken once by the constructor's initializer: article category "2", failures
// logged, and the no-network view shown.
NewsFeed::Options homeListOptions() {
    NewsFeed::Options options;
    options.consultType = "2";
    options.policy = NewsFeed::Paging::Policy::EmptyOnRefusedFirstPage;
    options.logsFailures = true;
    options.presentsNoNetwork = true;
    return options;
}

}  // namespace

HomeViewController::HomeViewController() : feed_(homeListOptions()) {}

void HomeViewController::viewDidLoad() {
    RootViewController::viewDidLoad();
    auto self = std::static_pointer_cast<HomeViewController>(shared_from_this());
    feed_.setScreen(self);
    std::weak_ptr<HomeViewController> weak = self;
    // The callback holds the screen weakly, so a feed that outlives the screen settles nothing.
    feed_.setSettled([weak] {
        if (auto home = weak.lock()) home->settle();
    });
    // The order matters: `createData` uses `headerView_`, and `settle` uses `tableView_`, both
    // made in `setCreateUI`, so the views exist before any data arrives.
    setCreateUI();
    createData();
    createSource();
    view()->setBackgroundColor(ui::Color::black());
}

// Views

void HomeViewController::setCreateUI() {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    auto self = std::static_pointer_cast<HomeViewController>(shared_from_this());
    tableView_ = ui::TableView::initWithFrame({0, 0, W, H});
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);

    headerView_ = std::make_shared<HomeHeaderView>();
    // The height is the banner's S::y(190) plus the module block's S::y(145), which matches the
    // frames `setCreateHeaderUI` gives them.
    headerView_->setFrame({0, 0, W, S::y(145) + S::y(190)});
    headerView_->setCreateHeaderUI();
    tableView_->setTableHeaderView(headerView_);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);

    // The header's callbacks capture the screen weakly, so the header, which the screen owns, does
    // not keep the screen alive.
    std::weak_ptr<HomeViewController> weak = self;
    headerView_->pushMore = [weak](const std::string&) {
        if (auto home = weak.lock()) home->openMessageList();
    };
    headerView_->pushVCTag = [weak](int tag) {
        if (auto home = weak.lock()) home->openModule(tag);
    };
    addHeaderRefresh();
    addFooterRefresh();
}

namespace {

// What the header shows of the start-up record, taken out of it off the main loop.
struct HeaderLists {
    std::vector<std::string> bannerURLs;
    std::vector<std::string> bannerIds;
    std::vector<std::string> noticeIds;
};

// Reads the start-up record's entries into the three lists.
HeaderLists headerLists(const StartPage::Stored& stored) {
    // Entries without an address or an id keep the lists aligned by index.
    return {stored.entryTexts(&StartPage::index, "index_url"),
            stored.entryTexts(&StartPage::index, "index_id"),
            stored.entryTexts(&StartPage::notice, "notice_id")};
}

}  // namespace

void HomeViewController::createData() {
    // The placeholder shows until the background read delivers the banner addresses.
    headerView_->bannerView()->setPlaceholderImage(ui::Image::named("home_banner"));
    std::weak_ptr<HomeViewController> weak =
        std::static_pointer_cast<HomeViewController>(shared_from_this());
    // If the screen is gone by the time the read finishes, the lists are dropped.
    StartPage::readInBackground<HeaderLists>(headerLists, [weak](HeaderLists& lists) {
        if (auto home = weak.lock()) home->fillHeader(std::move(lists.bannerURLs),
                                                      std::move(lists.bannerIds),
                                                      std::move(lists.noticeIds));
    });
}

void HomeViewController::fillHeader(std::vector<std::string> bannerURLs,
                                    std::vector<std::string> bannerIds,
                                    std::vector<std::string> noticeIds) {
    headerView_->bannerView()->setImageURLStringsGroup(std::move(bannerURLs));
    // The ids are shared read-only with the tap callback, which outlives this call.
    auto ids = std::make_shared<const std::vector<std::string>>(std::move(bannerIds));
    headerView_->CycleBannerTap = [ids](int index) {
        // A banner index with no id is ignored; with three ids, index 3 logs nothing.
        if (index < 0 || static_cast<size_t>(index) >= ids->size()) return;
        ns::log("点击的图片ID" + (*ids)[static_cast<size_t>(index)]);
    };
    auto notices = std::make_shared<const std::vector<std::string>>(std::move(noticeIds));
    std::weak_ptr<HomeViewController> weak =
        std::static_pointer_cast<HomeViewController>(shared_from_this());
    // A tap on the notice ticker opens the message page of the notice at that index, and does
    // nothing when the index has no id.
    headerView_->modularView()->CycleBannerTapOne = [weak, notices](int index) {
        if (index < 0 || static_cast<size_t>(index) >= notices->size()) return;
        if (auto home = weak.lock()) home->openNotice((*notices)[static_cast<size_t>(index)]);
    };
}

// Requests and replies

void HomeViewController::createSource() {
    // The first load goes through the same reload as a pull-down.
    feed_.reload();
}

void HomeViewController::addHeaderRefresh() {
    PagedListRefresh::addHeader(tableView_, weak_from_this(), &HomeViewController::loadNewData);
}

void HomeViewController::addFooterRefresh() {
    footer_ = PagedListRefresh::addFooter(tableView_, weak_from_this(),
                                          &HomeViewController::loadMoreData);
}

void HomeViewController::loadNewData() {
    feed_.reload();
}

void HomeViewController::loadMoreData() {
    // When `loadMore` returns false, the footer is ended here rather than left spinning until a
    // `settle`.
    if (!feed_.loadMore() && footer_) footer_->endRefreshing();
}

void HomeViewController::settle() {
    // The table is reloaded before the refresh controls settle, so their state reflects the new
    // rows.
    tableView_->reloadData();
    PagedListRefresh::settle(tableView_, feed_.paging().footer());
}

// Table

int HomeViewController::numberOfSectionsInTableView(const std::shared_ptr<ui::TableView>&) {
    // Always two sections: the hot-article row and the article list.
    return 2;
}

int HomeViewController::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&,
                                              int section) {
    if (section == kHotArticleSection) return 1;
    // The article section has one row per record held by the feed's paging, and none before a page
    // arrives.
    return static_cast<int>(feed_.paging().records().size());
}

std::shared_ptr<ui::TableViewCell> HomeViewController::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.section == kHotArticleSection) {
        auto cell = std::dynamic_pointer_cast<HotArticleCell>(
            tableView->dequeueReusableCellWithIdentifier("Cell"));
        if (!cell) cell = HotArticleCell::initWithStyle(ui::TableViewCellStyle::Default, "Cell");
        cell->titleImage()->setImage(ui::Image::named("icon_hot"));
        cell->titleLabel()->setText("热门文章");
        cell->arrowImgView()->setImage(ui::Image::named("btn_right"));
        return cell;
    }
    auto cell = IndustryBaseTableViewCell::cellWithTableView(tableView);
    // `record` yields null for an index with no record, and the cell is then returned unfilled.
    if (const auto* record = feed_.paging().record(static_cast<size_t>(indexPath.row))) {
        cell->setIndustryBaseModel(*record);
    }
    return cell;
}

double HomeViewController::heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                                   const ui::IndexPath& indexPath) {
    // The hot-article row is a fixed 44 points tall; article rows are scaled, 125 at design size.
    return indexPath.section == kHotArticleSection ? 44 : DesignScale::y(125);
}

void HomeViewController::didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                                 const ui::IndexPath& indexPath) {
    if (indexPath.section == kArticleSection) {
        if (const auto* record = feed_.paging().record(static_cast<size_t>(indexPath.row))) {
            auto page = std::make_shared<IndustryDetailsViewController>();
            page->setDetailNewsId(record->news_id);
            page->setCount(record->liked_num);
            // The like callback is set after presenting; when it reports a like, the list reloads
            // from the first page to show the new count.
            presentViewController(page, true);
            std::weak_ptr<HomeViewController> weak =
                std::static_pointer_cast<HomeViewController>(shared_from_this());
            page->setSupportBlock([weak](bool liked) {
                if (!liked) return;
                if (auto home = weak.lock()) home->loadNewData();
            });
        }
    } else {
        // The hot-article row opens the industry information with "where" set to "1".
        auto information = std::make_shared<IndustryInformationVC>();
        information->setWhere("1");
        pushWithoutTabBar(information);
    }
    // Both paths clear the selection, so the row does not stay highlighted on return.
    tableView->deselectRowAtIndexPath(indexPath, false);
}

// Leaving the home screen

void HomeViewController::pushWithoutTabBar(const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = navigationController();
    if (!screen || !navigation) return;
    // The flag is raised only around the push and lowered afterwards, so it is off on the home
    // screen at all other times.
    setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
    setHidesBottomBarWhenPushed(false);
}

void HomeViewController::openModule(int tag) {
    // The tags are those `setCreateHeaderUI` gives the module buttons; any other tag is ignored.
    switch (tag) {
        case 11:
            pushWithoutTabBar(std::make_shared<BrandIntroductionVC>());
            return;
        case 12:
            pushWithoutTabBar(std::make_shared<IndustryInformationVC>());
            return;
        case 13:
            if (auto tabs = tabBarController()) tabs->setSelectedIndex(kCollegeTab);
            return;
        default:
            return;
    }
}

void HomeViewController::openMessageList() {
    // With no factory, `pushWithoutTabBar` gets a null screen and returns without pushing.
    pushWithoutTabBar(ScreenFactories::shared().makeMessageList());
}

void HomeViewController::openNotice(const std::string& noticeId) {
    pushWithoutTabBar(ScreenFactories::shared().makeMessagePage(noticeId));
}

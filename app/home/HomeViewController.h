#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/frame/RootViewController.h"
#include "app/home/HomeHeaderView.h"
#include "app/home/NewsFeed.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableView.h"

// The home tab: one table whose header is the banner, the notice ticker and the module buttons;
// a "热门文章" row that opens the industry information on "最热"; and the paged list of the
// hottest articles ("trade/consult", category "2"), which present the article page.
//
// The list keeps its rows until a first page arrives successfully (see PageBook); a refused
// pull-down leaves the rows there and shows the server's message.
//
// The message list and the message page belong to the personal tab: they come from
// ScreenFactories, and while it has none, their controls do nothing.
class HomeViewController : public RootViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    HomeViewController();

    void viewDidLoad() override;
    void setCreateUI();
    // Shows the placeholder, and fills the banner and the header's taps from the start-up
    // record once it has been read off the main loop.
    void createData();
    void createSource();
    void addHeaderRefresh();
    void addFooterRefresh();
    void loadNewData();
    void loadMoreData();

    int numberOfSectionsInTableView(const std::shared_ptr<ui::TableView>& tableView) override;
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                   const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                 const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<HomeHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<ui::RefreshFooter>& footer() const { return footer_; }
    const NewsFeed::Paging& paging() const { return feed_.paging(); }

  private:
    // Pushes `screen` on the home stack with the tab bar hidden above the home screen.
    void pushWithoutTabBar(const std::shared_ptr<ui::ViewController>& screen);
    void openModule(int tag);
    void openMessageList();
    void openNotice(const std::string& noticeId);
    void fillHeader(std::vector<std::string> bannerURLs, std::vector<std::string> bannerIds,
                    std::vector<std::string> noticeIds);
    void settle();

    NewsFeed feed_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<HomeHeaderView> headerView_;
    std::shared_ptr<ui::RefreshFooter> footer_;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/home/NewsFeed.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// One news tab of the industry-information screen: a table of articles of one category
// ("consultType"), filled page by page from "trade/consult" with a pull-down header that
// reloads the first page and an auto-loading footer that appends the next (see PageBook for
// the page rules). A row tap presents the article page; when the user liked the article there,
// the first page is asked for again once it closes.
//
// The table starts under the title bar and the title strip of the screen that holds the tab;
// the tab's own view is clear above it.
class IndustryBaseTableViewController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
  public:
    IndustryBaseTableViewController();

    void viewDidLoad() override;
    // Shows again what a row tap hid on the last window (the screen's back button).
    void viewWillAppear(bool animated) override;

    // Stores the category and asks for the first page.
    void postDataWithConsultType(const std::string& type);
    void addHeaderRefresh();
    void addFooterRefresh();
    void loadNewData();
    void loadMoreData();

    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                   const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                 const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::RefreshFooter>& footer() const { return footer_; }
    const NewsFeed::Paging& paging() const { return feed_.paging(); }
    const std::string& type() const { return feed_.consultType(); }

  protected:
    explicit IndustryBaseTableViewController(NewsFeed::Options options);

  private:
    void settle();

    NewsFeed feed_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshFooter> footer_;
};

// The "所有" tab (category "1"): the list with, above it, the picture of the first stored
// consult entry. Its transport failures are logged and its no-network message is shown.
class AllVC : public IndustryBaseTableViewController, public ui::CarouselDelegate {
  public:
    AllVC();

    void viewDidLoad() override;
    void createUI();
    void createSource();
    // Shows the first stored consult picture, once the start-up record has been read off the
    // main loop.
    void createData();

    void didSelectItemAtIndex(const std::shared_ptr<ui::Carousel>& carousel, int index) override;

    const std::shared_ptr<ui::Carousel>& bannerView() const { return bannerView_; }
    const std::vector<std::string>& imageArr() const { return imageArr_; }
    const std::vector<std::string>& imageIdArr() const { return imageIdArr_; }

  private:
    std::shared_ptr<ui::Carousel> bannerView_;
    std::vector<std::string> imageArr_;
    std::vector<std::string> imageIdArr_;
};

// The other tabs differ only in their category.
class HottestNewsVC : public IndustryBaseTableViewController {
  public:
    void viewDidLoad() override;
};
class InvestmentVC : public IndustryBaseTableViewController {
  public:
    void viewDidLoad() override;
};
class ChinaVC : public IndustryBaseTableViewController {
  public:
    void viewDidLoad() override;
};
class InternationalVC : public IndustryBaseTableViewController {
  public:
    void viewDidLoad() override;
};

#pragma once

#include <memory>
#include <string>

#include "app/frame/BaseHeaderViewController.h"
#include "app/frame/PagedList.h"
#include "app/personal/LatestNewsModel.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

// "消息": the user's messages from "personal/msglist", one card per message in the server's
// order, page by page ("page" alone, no "pagesize"). A pull-down reloads page 1, the footer
// loads the next page when the end of the list comes into view (PageBook.h has the rules)
// until a page says no more follow. Tapping a message opens its message page. Opened by the
// personal tab and by the home screen, created by class name ("LatestNewsVC") with nothing to set.
class LatestNewsVC : public BaseHeaderViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate {
  public:
    using Paging = PagedList<LatestNewsModel>;

    void viewDidLoad() override;

    void addHeaderRefresh();
    void addFooterRefresh();
    void loadNewData();
    void loadMoreData();
    void postData(const Paging::Request& request);

    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                 const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::RefreshHeader>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshFooter>& footer() const { return footer_; }
    const Paging& paging() const { return paging_; }

  private:
    void settle();

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshHeader> header_;
    std::shared_ptr<ui::RefreshFooter> footer_;
    Paging paging_;
};

#pragma once

#include <memory>
#include <string>

#include "app/frame/BaseHeaderViewController.h"
#include "app/personal/MessagePaging.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

// "消息": the user's messages from "personal/msglist", one card per message in the server's
// order, page by page ("page" alone, no "pagesize"). A pull-down reloads page 1, the footer
// loads the next page when the end of the list comes into view (MessagePaging.h has the
// rules). Tapping a message opens its message page. Opened by the personal tab and by the
// home screen, created by class name ("LatestNewsVC") with nothing to set.
class LatestNewsVC : public BaseHeaderViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate {
  public:
    void viewDidLoad() override;

    void addHeaderRefresh();
    void addFooterRefresh();
    void loadNewData();
    void loadMoreData();
    void postData(const MessagePaging::Request& request);

    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                 const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::RefreshHeader>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshFooter>& footer() const { return footer_; }
    const MessagePaging& paging() const { return paging_; }

  private:
    void applyReply(const MessagePaging::Request& request, const std::string& body);
    void showFooter();
    void endRefreshing();

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshHeader> header_;
    std::shared_ptr<ui::RefreshFooter> footer_;
    MessagePaging paging_;
    bool headerHasAsked_ = false;
};

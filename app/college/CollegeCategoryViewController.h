#pragma once

#include <memory>
#include <string>

#include "app/college/CourseListRefresh.h"
#include "app/college/CourseOpener.h"
#include "app/frame/HeaderView.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The courses of one college category, page by page from "trade/videos" with the category's
// type, under a title bar of the category's name. It is pushed with the tab bar hidden; the
// navigation controller brings the bar back once the list is popped, whichever way.
class CollegeCategoryViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
  public:
    ~CollegeCategoryViewController() override;

    // Set by the pusher before the list loads.
    void setTitles(std::string titles) { titles_ = std::move(titles); }
    const std::string& titles() const { return titles_; }
    void setType(std::string type) { type_ = std::move(type); }
    const std::string& type() const { return type_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadNewData();
    void loadMoreData();
    void back();

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const CourseListRefresh::Paging& paging() const { return paging_; }
    const std::shared_ptr<ui::RefreshFooter>& footer() const { return footer_; }

    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                 const ui::IndexPath& indexPath) override;

  private:
    void createUI();
    void createSource(const CourseListRefresh::Paging::Request& request);
    void settle(bool newest);

    std::string titles_;
    std::string type_;
    std::shared_ptr<HeaderView> headerView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshFooter> footer_;
    CourseListRefresh::Paging paging_;
    CourseOpener opener_;
};

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/frame/HeaderView.h"
#include "app/frame/RootViewController.h"
#include "platform/ui/TableView.h"

// The "我的" tab: the profile summary from the stored session (head image, user name,
// nickname) and the entries "最新消息", "我的缓存", "设置" and the customer-service line.
// Every appearance reads the session record again; the profile row is rebuilt when a nickname
// is stored.
class PersonalViewController : public RootViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setCreateUI();

    // Table
    int numberOfSectionsInTableView(const std::shared_ptr<ui::TableView>& tableView) override;
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                   const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(const std::shared_ptr<ui::TableView>& tableView,
                                    int section) override;
    double heightForFooterInSection(const std::shared_ptr<ui::TableView>& tableView,
                                    int section) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                 const ui::IndexPath& indexPath) override;

    // The customer-service call prompt, the clear-cache prompt and the clearing itself.
    void mobile();
    void clearAC();
    void clearCache();

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::optional<std::string>& nickName() const { return nickName_; }
    const std::optional<std::string>& user_name() const { return user_name_; }
    const std::optional<std::string>& imageUrl() const { return imageUrl_; }

  private:
    void push(const std::shared_ptr<ui::ViewController>& screen);

    std::shared_ptr<ui::TableView> tableView_;
    std::optional<std::string> nickName_;
    std::optional<std::string> user_name_;
    std::optional<std::string> imageUrl_;
};

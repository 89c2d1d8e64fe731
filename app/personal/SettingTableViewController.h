#pragma once

#include <memory>

#include "app/frame/BaseHeaderViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

// "设置": "修改账户密码" opens an action sheet choosing the password change by the old password
// or by an SMS code, "关于Vantoro" opens the about page, and "退出登录" deletes the stored
// session and pushes the login screen. Nothing here talks to the server.
class SettingTableViewController : public BaseHeaderViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    void viewDidLoad() override;
    void createUI();

    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                   const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                 const ui::IndexPath& indexPath) override;

    // Log-out.
    void btnClick();

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& logoutButton() const { return logoutButton_; }

  private:
    void push(const std::shared_ptr<ui::ViewController>& screen);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> logoutButton_;
};

#pragma once

#include <memory>
#include <string>

#include "app/frame/BaseHeaderViewController.h"
#include "app/personal/ChangePasswordTableViewCell.h"
#include "platform/ui/TableView.h"

// "修改密码" by the old password: two password rows and "确认修改", which checks that both have
// 6 to 15 characters and posts "personal/resetpwd" with both in their hashed form. What is sent
// is what the fields show, read when the button is tapped. 3.0 s after a success the screen
// goes back.
class ChangePasswordVC : public BaseHeaderViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
  public:
    void viewDidLoad() override;
    void setUpUI();

    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                   const ui::IndexPath& indexPath) override;

    void changeBtnClick();
    void oldPwdRequestData();

    // The two fields' texts as they are now ("" for a row not built).
    std::string oldPwdString() const;
    std::string newsPwdString() const;

    const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }

  private:
    std::string fieldText(int row) const;

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> confirmButton_;
    std::weak_ptr<ui::TextField> fields_[2];
};

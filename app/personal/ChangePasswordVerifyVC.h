#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/frame/BaseHeaderViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

// "修改密码" by an SMS code: "获取验证码" posts "user/sendmsg" with "sms_type" "4"; after a
// success the status line says the code was sent and the button counts down from 59 once a
// second before it offers "重新获取". "确认修改" checks the code (6 characters) and the new
// password (6 to 15) and posts "personal/resetpwdbycode"; 3.0 s after a success the screen
// goes back.
//
// One countdown at a time: a code request that succeeds while a countdown runs starts it
// again from 59 in place of the running one. The running timer keeps the screen alive until
// its last tick and then lets go of it.
class ChangePasswordVerifyVC : public BaseHeaderViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
  public:
    static constexpr int kConfirmTag = 2000;

    void viewDidLoad() override;

    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                   const ui::IndexPath& indexPath) override;

    // Both buttons; told apart by tag.
    void changeBtnClick(const std::shared_ptr<ui::Control>& sender);
    void getCodePassword();
    void handle();
    void handleTimer();
    void verifyRequestData();

    const std::shared_ptr<ui::Label>& verifyLabel() const { return verifyLabel_; }
    const std::shared_ptr<ui::Button>& getVerifyButton() const { return getVerifyButton_; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }
    int64_t timeDown() const { return timeDown_; }
    bool isCountingDown() const;

  private:
    void startCountdown();

    std::shared_ptr<ui::Label> verifyLabel_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> getVerifyButton_;
    std::shared_ptr<ui::Button> confirmButton_;
    // The run loop keeps a scheduled timer; the screen only looks at it.
    std::weak_ptr<ns::Timer> timer_;
    int64_t timeDown_ = 0;
    std::string codeString_;
    std::string newsPassword_;
    std::weak_ptr<ui::TextField> codeField_;
    std::weak_ptr<ui::TextField> passwordField_;
};

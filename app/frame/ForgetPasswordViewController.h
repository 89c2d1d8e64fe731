#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/frame/ForgetPasswordView.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

// The first reset step, presented by the login screen. The code button asks "user/sendmsg"
// (sms_type "3") and keeps the reply's confirmation code, counting the button down for 60
// seconds; "下一步" checks the SMS code with "user/verifymsg" and presents the new-password
// screen with the confirmation code. The customer-service line offers to call the service
// number; the back arrow closes the screen.
class ForgetPasswordViewController : public ui::ViewController {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ForgetPasswordView>& forgetView() const { return forgetView_; }
    // From the last successful code request; absent before one, and after one whose reply had
    // none.
    const std::optional<std::string>& confirm_code() const { return confirm_code_; }
    void setConfirm_code(std::optional<std::string> code) { confirm_code_ = std::move(code); }

    // Button actions.
    void phone();
    void back();
    void countDownMessage(const std::shared_ptr<ui::Control>& sender);
    void newPassWord();

  private:
    void createUI();
    void showMessage(const std::optional<std::string>& text);

    std::shared_ptr<ForgetPasswordView> forgetView_;
    std::optional<std::string> confirm_code_;
};

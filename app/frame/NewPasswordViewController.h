#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/frame/NewPasswordView.h"
#include "platform/ui/ViewController.h"

// The last reset step, presented by the forgotten-password screen with the confirmation code of
// its SMS reply. "确定" sends both passwords in their hashed form with that code to
// "user/resetpassword" and shows the server's message; 3.0 s after a successful reply, and at
// once on "返回登录界面 >", both reset screens close in one dismissal asked of the controller
// that presented the forgotten-password screen, so the login screen shows again wherever it
// lives.
class NewPasswordViewController : public ui::ViewController {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<NewPasswordView>& newpassword() const { return newpassword_; }
    // Set before the screen is presented; sent unchanged.
    const std::string& confirm_code() const { return confirm_code_; }
    void setConfirm_code(std::string code) { confirm_code_ = std::move(code); }

    // Button actions.
    void newPassWord();
    void back();
    // Closes both reset screens; nothing once they are closed.
    void pop();

  private:
    void createUI();
    void showMessage(const std::optional<std::string>& text);

    std::shared_ptr<NewPasswordView> newpassword_;
    std::string confirm_code_;
};

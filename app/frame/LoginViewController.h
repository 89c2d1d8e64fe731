#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/frame/LoginView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

class RegisterViewController;

// The login screen. It signs in with "user/login" (the password in its hashed form, an empty
// token), stores the session and makes a new tab bar the window's root at once; it reports
// input errors and the server's refusal in the message box for 1.5 s. "快速注册" lays a new
// registration screen over the form, inside this screen's container, under a 0.5 s cube turn
// (nothing is pushed or presented, so each switch nests one more screen); "忘记密码?" presents
// the forgotten-password screen.
//
// It comes as the root of the start screen's navigation stack, pushed on the personal tab by
// log-out, or inside a registration screen; a successful login behaves the same in each.
class LoginViewController : public ui::ViewController {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<LoginView>& login() const { return login_; }
    // The registration screen of the last "快速注册"; null until then.
    const std::shared_ptr<RegisterViewController>& regisVc() const { return regisVc_; }
    // The container that holds the form and, after a switch, the registration screen's view.
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::string& transitionType() const { return transitionType_; }
    const std::string& transitionSubtype() const { return transitionSubtype_; }

    // Button actions.
    void loginBtn();
    void fastBtn();
    void forgetBtn();

  private:
    void createNewUI();
    void transitionAction();
    void showMessage(const std::optional<std::string>& text);

    std::shared_ptr<LoginView> login_;
    std::shared_ptr<RegisterViewController> regisVc_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::string transitionType_;
    std::string transitionSubtype_;
};

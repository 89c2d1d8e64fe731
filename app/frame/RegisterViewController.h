#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame/RegisterView.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

class LoginViewController;

// The registration screen. "获取验证码" asks "user/sendmsg" (sms_type "1") for a code and, on
// success, counts the button down for 60 seconds; "注册" sends "user/register" with the hashed
// password, stores the session at once and makes a new tab bar the window's root 3.0 s after
// the server's message. The agreement line opens the bundle's agreement page in an overlay
// that "关闭" or a tap on the dimmed back closes. "已有账户，去登录 >" lays a new login screen
// over the form, inside this screen's container, under a 0.5 s cube turn.
//
// The login screen makes it and adds its view into its own container: it is never pushed or
// presented, so whatever it presents comes from the window's root.
class RegisterViewController : public ui::ViewController {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<RegisterView>& registerView() const { return registerView_; }
    // The login screen of the last switch back; null until then.
    const std::shared_ptr<LoginViewController>& loginVC() const { return loginVC_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::string& transitionType() const { return transitionType_; }
    const std::string& transitionSubtype() const { return transitionSubtype_; }
    // The dimmed back of the last agreement overlay; it stays set after the overlay closed.
    const std::shared_ptr<ui::View>& dimmingView() const { return dimmingView_; }

    // Button actions.
    void registerBtns();
    void countDownMessage(const std::shared_ptr<ui::Control>& sender);
    void back();
    void showAgreement();
    // Closing the agreement overlay: a tap on its dimmed back, and its "关闭" button.
    void dismissView();
    void dismissRegistration();
    // The tab bar replaces whatever the window shows.
    void popVc();

  private:
    void createUI();
    void transitionAction();
    void showMessage(const std::optional<std::string>& text);

    std::shared_ptr<RegisterView> registerView_;
    std::shared_ptr<LoginViewController> loginVC_;
    std::vector<std::shared_ptr<ui::View>> images_;
    std::shared_ptr<ui::ImageView> imageView_;
    size_t index_ = 0;
    std::string transitionType_;
    std::string transitionSubtype_;
    std::shared_ptr<ui::View> dimmingView_;
};

#pragma once

#include <memory>

#include "app/frame/SignInFormView.h"

// The login form: mobile number and password over the background and logo, the login button,
// the forgotten-password link and the registration bar at the bottom. It caps what is typed
// at 11 and 15 UTF-16 units and shows or hides the password with the eye. The screen gives the
// three buttons their actions and reads the two texts.
class LoginView : public SignInFormView {
  public:
    // The form, built at once.
    static std::shared_ptr<LoginView> initWithFrame(const ui::Rect& frame);

    // The eye, its state and its action.
    using SignInFormView::btnState;
    using SignInFormView::ciphertext;

    const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }
    const std::shared_ptr<ui::TextField>& phoneTextField() const { return phoneTextField_; }
    const std::shared_ptr<ui::ImageView>& iphoneImage() const { return iphoneImage_; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<ui::ImageView>& passwordImage() const { return passwordImage_; }
    const std::shared_ptr<ui::Button>& FastRegistrationBtn() const { return FastRegistrationBtn_; }
    const std::shared_ptr<ui::Button>& ForgetPasswordBtn() const { return ForgetPasswordBtn_; }
    const std::shared_ptr<ui::Label>& lineLabelOne() const { return lineLabelOne_; }
    const std::shared_ptr<ui::Label>& lineLabelTwo() const { return lineLabelTwo_; }

    void layoutSubviews() override;

  private:
    void createUIInitialization();

    std::shared_ptr<ui::Button> loginBtn_;
    std::shared_ptr<ui::TextField> phoneTextField_;
    std::shared_ptr<ui::ImageView> iphoneImage_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    std::shared_ptr<ui::ImageView> passwordImage_;
    std::shared_ptr<ui::Button> FastRegistrationBtn_;
    std::shared_ptr<ui::Button> ForgetPasswordBtn_;
    std::shared_ptr<ui::Label> lineLabelOne_;
    std::shared_ptr<ui::Label> lineLabelTwo_;
};

#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// The login form: mobile number and password over the background and logo, the login button,
// the forgotten-password link and the registration bar at the bottom. It caps what is typed
// (11 and 15 UTF-16 units, never half a surrogate pair), shows or hides the password with the
// eye, lifts its content 25 points while a field is edited on screens up to 667 points high,
// and ends editing on a tap outside the fields. The screen gives the three buttons their
// actions and reads the two texts.
class LoginView : public ui::View, public ui::TextFieldDelegate {
  public:
    // The form, built at once.
    static std::shared_ptr<LoginView> initWithFrame(const ui::Rect& frame);

    const std::shared_ptr<ui::ImageView>& backImage() const { return backImage_; }
    // 0: password hidden, 1: shown.
    int btnState() const { return btnState_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }
    const std::shared_ptr<ui::ImageView>& logoImage() const { return logoImage_; }
    const std::shared_ptr<ui::TextField>& phoneTextField() const { return phoneTextField_; }
    const std::shared_ptr<ui::ImageView>& iphoneImage() const { return iphoneImage_; }
    const std::shared_ptr<ui::TextField>& passWorldTextField() const { return passWorldTextField_; }
    const std::shared_ptr<ui::ImageView>& passWorldImage() const { return passWorldImage_; }
    const std::shared_ptr<ui::Button>& FastRegistrationBtn() const { return FastRegistrationBtn_; }
    const std::shared_ptr<ui::Button>& ForgetPasswordBtn() const { return ForgetPasswordBtn_; }
    const std::shared_ptr<ui::Label>& lineLabelOne() const { return lineLabelOne_; }
    const std::shared_ptr<ui::Label>& lineLabelTwo() const { return lineLabelTwo_; }
    const std::shared_ptr<ui::Button>& ciphertext() const { return ciphertext_; }

    void layoutSubviews() override;

    // Editing-changed action of both fields: the length caps.
    void textFieldDidChange(const std::shared_ptr<ui::Control>& sender);
    // The eye's action.
    void ciphertext(const std::shared_ptr<ui::Control>& sender);
    // The form's tap recogniser: the keyboard closes.
    void tap();

    void textFieldDidBeginEditing(const std::shared_ptr<ui::TextField>& textField) override;
    void textFieldDidEndEditing(const std::shared_ptr<ui::TextField>& textField) override;

  private:
    void createUIInitialization();
    // Moves the content up by `lift` points in 0.3 s, on screens up to 667 points high.
    void animateContentOffset(double lift);

    std::shared_ptr<ui::ImageView> backImage_;
    int btnState_ = 0;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Button> loginBtn_;
    std::shared_ptr<ui::ImageView> logoImage_;
    std::shared_ptr<ui::TextField> phoneTextField_;
    std::shared_ptr<ui::ImageView> iphoneImage_;
    std::shared_ptr<ui::TextField> passWorldTextField_;
    std::shared_ptr<ui::ImageView> passWorldImage_;
    std::shared_ptr<ui::Button> FastRegistrationBtn_;
    std::shared_ptr<ui::Button> ForgetPasswordBtn_;
    std::shared_ptr<ui::Label> lineLabelOne_;
    std::shared_ptr<ui::Label> lineLabelTwo_;
    std::shared_ptr<ui::Button> ciphertext_;
};

#pragma once

#include <memory>

#include "app/frame/SignInFormView.h"

// The registration form: mobile number, password and SMS code with the code button, the
// register button, the agreement line and the way back to login at the bottom. It caps what is
// typed at 11, 15 and 6 UTF-16 units and shows or hides the password with the eye. The screen
// gives the four buttons their actions and reads the three texts.
class RegisterView : public SignInFormView {
  public:
    // The form with a zero frame, built at once; the screen sizes it.
    static std::shared_ptr<RegisterView> create();

    // The eye, its state and its action.
    using SignInFormView::btnState;
    using SignInFormView::ciphertext;

    const std::shared_ptr<ui::Button>& registerBtn() const { return registerBtn_; }
    const std::shared_ptr<ui::ImageView>& iphoneImage() const { return iphoneImage_; }
    const std::shared_ptr<ui::TextField>& phoneTextField() const { return phoneTextField_; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<ui::ImageView>& passwordImage() const { return passwordImage_; }
    const std::shared_ptr<ui::TextField>& codeTextField() const { return codeTextField_; }
    const std::shared_ptr<ui::ImageView>& codeTextImage() const { return codeTextImage_; }
    const std::shared_ptr<ui::Label>& lineLabelOne() const { return lineLabelOne_; }
    const std::shared_ptr<ui::Label>& lineLabelTwo() const { return lineLabelTwo_; }
    const std::shared_ptr<ui::Label>& linLabelThree() const { return linLabelThree_; }
    const std::shared_ptr<ui::Button>& agreementBtn() const { return agreementBtn_; }
    const std::shared_ptr<ui::Button>& countDownBtn() const { return countDownBtn_; }
    const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }

    void layoutSubviews() override;

  private:
    void createUIInitialization();

    std::shared_ptr<ui::Button> registerBtn_;
    std::shared_ptr<ui::ImageView> iphoneImage_;
    std::shared_ptr<ui::TextField> phoneTextField_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    std::shared_ptr<ui::ImageView> passwordImage_;
    std::shared_ptr<ui::TextField> codeTextField_;
    std::shared_ptr<ui::ImageView> codeTextImage_;
    std::shared_ptr<ui::Label> lineLabelOne_;
    std::shared_ptr<ui::Label> lineLabelTwo_;
    std::shared_ptr<ui::Label> linLabelThree_;
    std::shared_ptr<ui::Button> agreementBtn_;
    std::shared_ptr<ui::Button> countDownBtn_;
    std::shared_ptr<ui::Button> backBtn_;
};

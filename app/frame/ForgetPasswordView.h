#pragma once

#include <memory>

#include "app/frame/SignInFormView.h"

// The form of the first reset step: mobile number and SMS code with the code button, "下一步",
// the customer-service line at the bottom and the back arrow at the top left. It caps what is
// typed at 11 and 6 UTF-16 units; it has no eye. The screen gives the four buttons their
// actions and reads the two texts.
class ForgetPasswordView : public SignInFormView {
  public:
    // The form with a zero frame, built at once; the screen sizes it.
    static std::shared_ptr<ForgetPasswordView> create();

    const std::shared_ptr<ui::ImageView>& iphoneImage() const { return iphoneImage_; }
    const std::shared_ptr<ui::TextField>& phoneTextField() const { return phoneTextField_; }
    const std::shared_ptr<ui::TextField>& codeTextField() const { return codeTextField_; }
    const std::shared_ptr<ui::ImageView>& codeTextImage() const { return codeTextImage_; }
    const std::shared_ptr<ui::Label>& lineLabelOne() const { return lineLabelOne_; }
    const std::shared_ptr<ui::Label>& lineLabelTwo() const { return lineLabelTwo_; }
    const std::shared_ptr<ui::Button>& countDownBtn() const { return countDownBtn_; }
    const std::shared_ptr<ui::Button>& nextBtn() const { return nextBtn_; }
    // The customer-service line.
    const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }
    // The back arrow.
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

    void layoutSubviews() override;

  private:
    void createUIInitialization();

    std::shared_ptr<ui::ImageView> iphoneImage_;
    std::shared_ptr<ui::TextField> phoneTextField_;
    std::shared_ptr<ui::TextField> codeTextField_;
    std::shared_ptr<ui::ImageView> codeTextImage_;
    std::shared_ptr<ui::Label> lineLabelOne_;
    std::shared_ptr<ui::Label> lineLabelTwo_;
    std::shared_ptr<ui::Button> countDownBtn_;
    std::shared_ptr<ui::Button> nextBtn_;
    std::shared_ptr<ui::Button> backBtn_;
    std::shared_ptr<ui::Button> closeButton_;
};

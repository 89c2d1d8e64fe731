#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// The form of the first reset step: mobile number and SMS code with the code button, "下一步",
// the customer-service line at the bottom and the back arrow at the top left. It caps what is
// typed (11 and 6 UTF-16 units, never half a surrogate pair), lifts its content 25 points while
// a field is edited on screens up to 667 points high, and ends editing on a tap outside the
// fields. The screen gives the four buttons their actions and reads the two texts.
class ForgetPasswordView : public ui::View, public ui::TextFieldDelegate {
  public:
    // The form with a zero frame, built at once; the screen sizes it.
    static std::shared_ptr<ForgetPasswordView> create();

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& backImage() const { return backImage_; }
    const std::shared_ptr<ui::ImageView>& logoImage() const { return logoImage_; }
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
    const std::shared_ptr<ui::Button>& backBtnSS() const { return backBtnSS_; }

    void layoutSubviews() override;

    // Editing-changed action of both fields: the length caps.
    void textFieldDidChange(const std::shared_ptr<ui::Control>& sender);
    // The form's tap recogniser: the keyboard closes.
    void tap();

    void textFieldDidBeginEditing(const std::shared_ptr<ui::TextField>& textField) override;
    void textFieldDidEndEditing(const std::shared_ptr<ui::TextField>& textField) override;

  private:
    void createUIInitialization();
    // Moves the content up by `lift` points in 0.3 s, on screens up to 667 points high.
    void animateContentOffset(double lift);

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> backImage_;
    std::shared_ptr<ui::ImageView> logoImage_;
    std::shared_ptr<ui::ImageView> iphoneImage_;
    std::shared_ptr<ui::TextField> phoneTextField_;
    std::shared_ptr<ui::TextField> codeTextField_;
    std::shared_ptr<ui::ImageView> codeTextImage_;
    std::shared_ptr<ui::Label> lineLabelOne_;
    std::shared_ptr<ui::Label> lineLabelTwo_;
    std::shared_ptr<ui::Button> countDownBtn_;
    std::shared_ptr<ui::Button> nextBtn_;
    std::shared_ptr<ui::Button> backBtn_;
    std::shared_ptr<ui::Button> backBtnSS_;
};

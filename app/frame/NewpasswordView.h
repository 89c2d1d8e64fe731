#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

class NoCopyTextField;

// The form of the last reset step: the new password (in a field without the edit menu) and its
// repetition, "确定", and the way back to login at the bottom. One eye shows or hides both
// passwords; each field keeps at most 15 UTF-16 units (never half a surrogate pair); the
// content lifts 25 points while a field is edited on screens up to 667 points high; a tap
// outside the fields ends editing. The screen gives the two buttons their actions.
class NewpasswordView : public ui::View, public ui::TextFieldDelegate {
  public:
    // The form with a zero frame, built at once; the screen sizes it.
    static std::shared_ptr<NewpasswordView> create();

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    // 0: passwords hidden, 1: shown.
    int btnState() const { return btnState_; }
    const std::shared_ptr<ui::Button>& ciphertext() const { return ciphertext_; }
    const std::shared_ptr<ui::ImageView>& backImage() const { return backImage_; }
    const std::shared_ptr<ui::ImageView>& logoImage() const { return logoImage_; }
    const std::shared_ptr<ui::ImageView>& passwoedImageOne() const { return passwoedImageOne_; }
    const std::shared_ptr<NoCopyTextField>& passwoedTextFieldOne() const {
        return passwoedTextFieldOne_;
    }
    const std::shared_ptr<ui::TextField>& passwoedTextFieldTwo() const {
        return passwoedTextFieldTwo_;
    }
    const std::shared_ptr<ui::ImageView>& passwoedImageTwo() const { return passwoedImageTwo_; }
    const std::shared_ptr<ui::Label>& lineLabelOne() const { return lineLabelOne_; }
    const std::shared_ptr<ui::Label>& lineLabelTwo() const { return lineLabelTwo_; }
    const std::shared_ptr<ui::Button>& nextBtn() const { return nextBtn_; }
    const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }

    void layoutSubviews() override;

    // The eye's action: both fields together.
    void ciphertext(const std::shared_ptr<ui::Control>& sender);
    // Editing-changed action of both fields: the length cap.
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
    int btnState_ = 0;
    std::shared_ptr<ui::Button> ciphertext_;
    std::shared_ptr<ui::ImageView> backImage_;
    std::shared_ptr<ui::ImageView> logoImage_;
    std::shared_ptr<ui::ImageView> passwoedImageOne_;
    std::shared_ptr<NoCopyTextField> passwoedTextFieldOne_;
    std::shared_ptr<ui::TextField> passwoedTextFieldTwo_;
    std::shared_ptr<ui::ImageView> passwoedImageTwo_;
    std::shared_ptr<ui::Label> lineLabelOne_;
    std::shared_ptr<ui::Label> lineLabelTwo_;
    std::shared_ptr<ui::Button> nextBtn_;
    std::shared_ptr<ui::Button> backBtn_;
};

#pragma once

#include <memory>

#include "app/frame/SignInFormView.h"

class NoCopyTextField;

// The form of the last reset step: the new password (in a field without the edit menu) and its
// repetition, "确定", and the way back to login at the bottom. One eye shows or hides both
// passwords; each field keeps at most 15 UTF-16 units. The screen gives the two buttons their
// actions.
class NewPasswordView : public SignInFormView {
  public:
    // The form with a zero frame, built at once; the screen sizes it.
    static std::shared_ptr<NewPasswordView> create();

    // The eye, its state and its action (both fields together).
    using SignInFormView::btnState;
    using SignInFormView::ciphertext;

    const std::shared_ptr<ui::ImageView>& passwordImageOne() const { return passwordImageOne_; }
    const std::shared_ptr<NoCopyTextField>& passwordTextFieldOne() const {
        return passwordTextFieldOne_;
    }
    const std::shared_ptr<ui::TextField>& passwordTextFieldTwo() const {
        return passwordTextFieldTwo_;
    }
    const std::shared_ptr<ui::ImageView>& passwordImageTwo() const { return passwordImageTwo_; }
    const std::shared_ptr<ui::Label>& lineLabelOne() const { return lineLabelOne_; }
    const std::shared_ptr<ui::Label>& lineLabelTwo() const { return lineLabelTwo_; }
    const std::shared_ptr<ui::Button>& nextBtn() const { return nextBtn_; }
    const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }

    void layoutSubviews() override;

  private:
    void createUIInitialization();

    std::shared_ptr<ui::ImageView> passwordImageOne_;
    std::shared_ptr<NoCopyTextField> passwordTextFieldOne_;
    std::shared_ptr<ui::TextField> passwordTextFieldTwo_;
    std::shared_ptr<ui::ImageView> passwordImageTwo_;
    std::shared_ptr<ui::Label> lineLabelOne_;
    std::shared_ptr<ui::Label> lineLabelTwo_;
    std::shared_ptr<ui::Button> nextBtn_;
    std::shared_ptr<ui::Button> backBtn_;
};

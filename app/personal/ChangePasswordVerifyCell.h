#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

// The code row of the password change by SMS: a field that keeps at most 6 characters and the
// "获取验证码" button (tag 1000), whose action the screen gives it.
class ChangePasswordVerifyCell : public ui::TableViewCell {
  public:
    static constexpr size_t kCodeLength = 6;
    static constexpr int kCodeButtonTag = 1000;

    ChangePasswordVerifyCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<ChangePasswordVerifyCell> create(ui::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier);

    void textFieldDidChange(const std::shared_ptr<ui::Control>& sender);

    const std::shared_ptr<ui::TextField>& pwdTextField() const { return pwdTextField_; }
    const std::shared_ptr<ui::Button>& getVerifyButton() const { return getVerifyButton_; }

  private:
    std::shared_ptr<ui::TextField> pwdTextField_;
    std::shared_ptr<ui::Button> getVerifyButton_;
};

#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

// The code row of the password change by SMS: a field that keeps at most 6 characters and the
// "获取验证码" button (tag 1000), whose action the screen gives it.
class ChangePasswordVertifyCell : public ui::TableViewCell {
  public:
    static constexpr size_t kCodeLength = 6;
    static constexpr int kCodeButtonTag = 1000;

    ChangePasswordVertifyCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<ChangePasswordVertifyCell> create(ui::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier);

    void textFieldDidChange(const std::shared_ptr<ui::Control>& sender);

    const std::shared_ptr<ui::TextField>& pwdTextField() const { return pwdTextField_; }
    const std::shared_ptr<ui::Button>& getVertifyButton() const { return getVertifyButton_; }

  private:
    std::shared_ptr<ui::TextField> pwdTextField_;
    std::shared_ptr<ui::Button> getVertifyButton_;
};

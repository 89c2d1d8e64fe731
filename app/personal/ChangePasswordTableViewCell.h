#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

// A password row: a secure field that keeps at most 15 UTF-16 units of what is typed, and an eye
// button that shows or hides the text.
class ChangePasswordTableViewCell : public ui::TableViewCell {
  public:
    static constexpr size_t kLongestPassword = 15;

    ChangePasswordTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    // The cell with its field and button wired to it.
    static std::shared_ptr<ChangePasswordTableViewCell> create(ui::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier);

    void imgButtonClick();

    const std::shared_ptr<ui::TextField>& changeTextField() const { return changeTextField_; }
    const std::shared_ptr<ui::Button>& imgButton() const { return imgButton_; }
    // 0 while the text is hidden, 1 while it shows.
    int btnState() const { return btnState_; }

  private:
    std::shared_ptr<ui::TextField> changeTextField_;
    std::shared_ptr<ui::Button> imgButton_;
    int btnState_ = 0;
};

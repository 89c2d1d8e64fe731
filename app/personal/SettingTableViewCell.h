#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// An entry of the personal tab: icon, title, arrow, and a hairline along its bottom edge (the
// table draws no separators of its own).
class SettingTableViewCell : public ui::TableViewCell {
  public:
    SettingTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::ImageView>& titleImage() const { return titleImage_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& arrowImgView() const { return arrowImgView_; }

  private:
    std::shared_ptr<ui::ImageView> titleImage_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> arrowImgView_;
};

#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the settings screen: its title at the left, an arrow at the right and a hairline
// below the title.
class SetTableViewCell : public ui::TableViewCell {
  public:
    SetTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& arrowImgView() const { return arrowImgView_; }

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> arrowImgView_;
};

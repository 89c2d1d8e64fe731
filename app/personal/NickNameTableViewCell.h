#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// The account details' nickname row: "昵称", the stored nickname in grey at the right and an
// arrow while the nickname may still be set.
class NickNameTableViewCell : public ui::TableViewCell {
  public:
    NickNameTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& nickNameLabel() const { return nickNameLabel_; }
    const std::shared_ptr<ui::ImageView>& arrowImage() const { return arrowImage_; }

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> nickNameLabel_;
    std::shared_ptr<ui::ImageView> arrowImage_;
};

#pragma once

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the personal tab that opens something: a title, an arrow at the right (empty until
// the table gives it "btn_enter") and a grey hairline; a tap shows no selection. The rows that
// use it place the title and the hairline each in their own way.
class EntryTableViewCell : public ui::TableViewCell {
  public:
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& arrowImgView() const { return arrowImgView_; }

  protected:
    // `icon`, when given, is added before the title.
    EntryTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                       const ui::Color& titleColor, std::shared_ptr<ui::ImageView> icon = nullptr);

    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<ui::View>& line() const { return line_; }

  private:
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> arrowImgView_;
    std::shared_ptr<ui::View> line_;
};

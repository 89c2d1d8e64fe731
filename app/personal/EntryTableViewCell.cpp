/*
 * Builds the parts shared by every entry row: the optional icon, the title label in the given
 * colour, the arrow pinned 15 scaled points from the right edge and centred vertically, and a grey
 * line view.
 */
#include "app/personal/EntryTableViewCell.h"

#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

EntryTableViewCell::EntryTableViewCell(ui::TableViewCellStyle style,
                                       const std::string& reuseIdentifier,
                                       const ui::Color& titleColor,
                                       std::shared_ptr<ui::ImageView> icon)
    : TableViewCell(style, reuseIdentifier), icon_(std::move(icon)) {
    using S = DesignScale;
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    // The icon is added first, so the title and the other views added after it draw on top of it.
    if (icon_) addSubview(icon_);
    titleLabel_ = LabelExtend::labelWithText("", titleColor, S::x(15));
    addSubview(titleLabel_);

    arrowImgView_ = std::make_shared<ui::ImageView>();
    addSubview(arrowImgView_);
    arrowImgView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(-S::x(15));
        make.size().equalTo(ui::Size{S::x(9), S::x(16)});
        make.centerY().equalTo(0);
    });

    line_ = std::make_shared<ui::View>();
    line_->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    addSubview(line_);
}

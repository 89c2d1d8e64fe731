#include "app/personal/SetTableViewCell.h"

#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;
using ui::Attribute;

}  // namespace

SetTableViewCell::SetTableViewCell(ui::TableViewCellStyle style,
                                   const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    titleLabel_ = LabelExtend::labelWithText("", ui::Color::rgb(51, 51, 51), S::x(15));
    addSubview(titleLabel_);
    titleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        make.size().equalTo(ui::Size{S::x(100), S::x(21)});
        make.centerY().equalTo(0);
    });

    arrowImgView_ = std::make_shared<ui::ImageView>();
    addSubview(arrowImgView_);
    arrowImgView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(-S::x(15));
        make.size().equalTo(ui::Size{S::x(9), S::x(16)});
        make.centerY().equalTo(0);
    });

    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    addSubview(line);
    line->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(0);
        make.top().equalTo(titleLabel_, Attribute::Bottom).offset(S::y(14));
        make.size().equalTo(ui::Size{S::W(), 0.5});
    });
}

#include "app/personal/SettingTableViewCell.h"

#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;
using ui::Attribute;

}  // namespace

SettingTableViewCell::SettingTableViewCell(ui::TableViewCellStyle style,
                                           const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    titleImage_ = std::make_shared<ui::ImageView>();
    addSubview(titleImage_);
    titleImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        make.size().equalTo(ui::Size{S::x(22), S::x(22)});
        make.centerY().equalTo(0);
    });

    titleLabel_ = LabelExtend::labelWithText("", ui::Color::black(), S::x(15));
    addSubview(titleLabel_);
    titleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(titleImage_, Attribute::Right).offset(S::x(11.5));
        make.right().equalTo(-S::x(30));
        make.height().equalTo(S::y(22));
        make.centerY().equalTo(0);
    });

    arrowImgView_ = std::make_shared<ui::ImageView>();
    addSubview(arrowImgView_);
    arrowImgView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(-S::x(15));
        make.size().equalTo(ui::Size{S::x(9), S::x(16)});
        make.centerY().equalTo(0);
    });

    auto bottomLine = std::make_shared<ui::View>();
    bottomLine->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    addSubview(bottomLine);
    bottomLine->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(0);
        make.bottom().equalTo(0);
        make.width().equalTo(S::W());
        make.height().equalTo(0.5);
    });
}

/*
 * Builds the profile row in its constructor. The head image sits at the left, the user name and
 * nickname lines are stacked to its right, and an arrow is centred on the image. All are added to
 * the cell itself, with the labels' positions tied to the image. The nickname line is set through
 * changeNickNameWithName; the other parts are filled through the accessors.
 */
#include "app/personal/PersonProfileTableViewCell.h"

#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;
using ui::Attribute;

}  // namespace

PersonProfileTableViewCell::PersonProfileTableViewCell(ui::TableViewCellStyle style,
                                                       const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    profileImage_ = ImageViewExtend::setImageWithLocal("pho_default");
    // A radius of x(29) is half the x(58) side, so with clipping the image shows as a circle.
    profileImage_->layer().setCornerRadius(S::x(29));
    profileImage_->setClipsToBounds(true);
    addSubview(profileImage_);
    profileImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        make.top().equalTo(S::y(13.5));
        make.size().equalTo(ui::Size{S::x(58), S::y(58)});
    });

    userNameLabel_ = LabelExtend::labelWithText("", ui::Color::black(), S::x(15));
    addSubview(userNameLabel_);
    userNameLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The user name starts x(11) right of the image's right edge, so it follows the image's
        // size.
        make.left().equalTo(profileImage_, Attribute::Right).offset(S::x(11));
        make.top().equalTo(S::y(22));
        make.size().equalTo(ui::Size{S::x(150), S::y(20)});
    });

    nickName_ = LabelExtend::labelWithText("", ui::Color::black(), S::x(12));
    addSubview(nickName_);
    nickName_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The nickname is left-aligned with the user name. It sits at y(45), just below the user
        // name, which spans y(22) to y(42).
        make.left().equalTo(userNameLabel_, Attribute::Left);
        make.top().equalTo(S::y(45));
        make.size().equalTo(ui::Size{S::x(200), 20});
    });

    moreImage_ = ImageViewExtend::setImageWithLocal("btn_enter");
    addSubview(moreImage_);
    moreImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(-15);
        make.size().equalTo(ui::Size{S::x(9), S::y(16)});
        // The arrow is centred on the head image: 13.5 + 58 / 2 = 42.5 in scaled points from the
        // top.
        make.centerY().equalTo(profileImage_, Attribute::CenterY);
    });
}

void PersonProfileTableViewCell::changeNickNameWithName(const std::string& name) {
    // The prefix is kept and the name appended: "abc" gives "昵称 :abc", and an empty name leaves
    // "昵称 :".
    nickName_->setText("昵称 :" + name);
}

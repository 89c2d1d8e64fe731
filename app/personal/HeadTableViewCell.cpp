/*
 * Lays out the head-image row inside contentView at fixed scaled offsets, and taps on the row show
 * no selection.
 */
#include "app/personal/HeadTableViewCell.h"

#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;

}  // namespace

HeadTableViewCell::HeadTableViewCell(ui::TableViewCellStyle style,
                                     const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& content = contentView();

    headLabel_ = LabelExtend::labelWithText("头像", ui::Color::rgb(51, 51, 51), S::x(15));
    content->addSubview(headLabel_);
    headLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        make.top().equalTo(S::y(32));
        make.size().equalTo(ui::Size{S::x(150), S::y(20)});
    });

    // The image view starts with the bundled default picture; the accessor lets the owner set a
    // different image.
    headImage_ = ImageViewExtend::setImageWithLocal("pho_default");
    // A radius of 29 is half the size of 58, so it rounds the image into a circle when the x and y
    // scales agree.
    headImage_->layer().setCornerRadius(S::x(29));
    headImage_->setClipsToBounds(true);
    content->addSubview(headImage_);
    headImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(S::y(13.5));
        make.size().equalTo(ui::Size{S::x(58), S::y(58)});
        // Placing the image 42 from the right leaves room for the 9-wide arrow, which sits 15 from
        // the right.
        make.right().equalTo(-S::x(42));
    });

    arrowImage_ = ImageViewExtend::setImageWithLocal("btn_enter");
    content->addSubview(arrowImage_);
    arrowImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(S::y(35));
        make.size().equalTo(ui::Size{S::x(9), S::y(16)});
        make.right().equalTo(-15);
    });
}

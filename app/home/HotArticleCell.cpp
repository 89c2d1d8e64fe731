/*
 * Builds the home list's "热门文章" row: an icon, a label and an arrow, all vertically centred, above
 * a hairline at the bottom. The subviews are created and constrained only by `initWithStyle`,
 * after construction.
 */
#include "app/home/HotArticleCell.h"

#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;

}  // namespace

HotArticleCell::HotArticleCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    // The row shows no highlight when tapped.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

std::shared_ptr<HotArticleCell> HotArticleCell::initWithStyle(ui::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier) {
    auto cell = std::make_shared<HotArticleCell>(style, reuseIdentifier);
    // `build` calls `shared_from_this`, which works only once `make_shared` has finished, so
    // building happens here and not in the constructor.
    cell->build();
    return cell;
}

void HotArticleCell::build() {
    const double W = DesignScale::W();
    auto self = shared_from_this();
    // On the cell itself, not its content view.
    titleImage_ = std::make_shared<ui::ImageView>();
    addSubview(titleImage_);
    titleLabel_ = LabelExtend::labelWithText("", ui::Color::black(), S::x(15));
    addSubview(titleLabel_);
    arrowImgView_ = std::make_shared<ui::ImageView>();
    addSubview(arrowImgView_);
    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    addSubview(line);

    titleImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The icon is 15 points from the left and its sides are scaled from 14.
        make.left().equalTo(self).offset(15);
        make.width().equalTo(S::x(14));
        make.height().equalTo(S::x(14));
        make.centerY().equalTo(self);
    });
    titleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The label starts S::x(11.5) after the icon and ends S::x(30) before the right edge,
        // which leaves room for the arrow.
        make.left().equalTo(titleImage_, ui::Attribute::Right).offset(S::x(11.5));
        make.right().equalTo(self).offset(-S::x(30));
        make.height().equalTo(S::y(22));
        make.centerY().equalTo(self);
    });
    arrowImgView_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The arrow is 9 by 16 at design size, with its right side S::x(15) in from the edge.
        make.right().equalTo(self).offset(-S::x(15));
        make.width().equalTo(S::x(9));
        make.height().equalTo(S::x(16));
        make.centerY().equalTo(self);
    });
    line->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(self);
        make.bottom().equalTo(self);
        // The line is the screen width W and 0.5 tall, fixed to the bottom-left corner.
        make.width().equalTo(W);
        make.height().equalTo(0.5);
    });
}

/*
 * Builds the nickname row once, in the constructor. It holds the fixed title "昵称" at the left, an
 * empty grey label for the nickname and an arrow image, all added to the cell's content view and
 * pinned with constraints. Callers fill the nickname text through its accessor.
 */
#include "app/personal/NickNameTableViewCell.h"

#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;

}  // namespace

NickNameTableViewCell::NickNameTableViewCell(ui::TableViewCellStyle style,
                                             const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    // Tapping the row shows no selection highlight.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& content = contentView();

    titleLabel_ = LabelExtend::labelWithText("昵称", ui::Color::rgb(51, 51, 51), S::x(15));
    content->addSubview(titleLabel_);
    titleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The horizontal insets (15 here and for the arrow) are raw points, while the vertical
        // offsets and sizes go through the design scale.
        make.left().equalTo(15);
        make.top().equalTo(S::y(14));
        make.size().equalTo(ui::Size{S::x(150), S::y(20)});
    });

    // Sized by its text.
    nickNameLabel_ = LabelExtend::labelWithText("", ui::Color::rgb(178, 178, 178), S::x(15));
    content->addSubview(nickNameLabel_);
    // With only top and right fixed, the label's width comes from its text, and it grows leftward
    // from x(42) off the right edge. That stays clear of the arrow, which ends 15 from the edge
    // and is x(9) wide.
    nickNameLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(S::y(14));
        make.right().equalTo(-S::x(42));
    });

    arrowImage_ = ImageViewExtend::setImageWithLocal("btn_enter");
    content->addSubview(arrowImage_);
    arrowImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(S::y(17));
        make.size().equalTo(ui::Size{S::x(9), S::y(16)});
        make.right().equalTo(-15);
    });
}

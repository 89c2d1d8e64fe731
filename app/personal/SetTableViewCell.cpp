/*
 * A settings row built on EntryTableViewCell with a dark grey (51) title. The constructor only
 * positions the base's title and hairline: the title is vertically centred 15 from the left, and
 * the line runs full width, y(14) below the title's bottom.
 */
#include "app/personal/SetTableViewCell.h"

#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;
using ui::Attribute;

}  // namespace

SetTableViewCell::SetTableViewCell(ui::TableViewCellStyle style,
                                   const std::string& reuseIdentifier)
    : EntryTableViewCell(style, reuseIdentifier, ui::Color::rgb(51, 51, 51)) {
    titleLabel()->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        // The title's height uses S::x(21), not S::y, so it scales with the screen's width.
        make.size().equalTo(ui::Size{S::x(100), S::x(21)});
        make.centerY().equalTo(0);
    });
    line()->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(0);
        make.top().equalTo(titleLabel(), Attribute::Bottom).offset(S::y(14));
        // The hairline is a raw 0.5 high and spans the full design width S::W().
        make.size().equalTo(ui::Size{S::W(), 0.5});
    });
}

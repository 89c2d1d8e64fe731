/*
 * Lays out the settings entry cell. The base cell gets black and a new image view, and the
 * constructor then pins three views: an icon at 15 points from the left, centred vertically; a
 * title to its right; and a half-point line along the bottom edge.
 */
#include "app/personal/SettingTableViewCell.h"

#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;
using ui::Attribute;

}  // namespace

SettingTableViewCell::SettingTableViewCell(ui::TableViewCellStyle style,
                                           const std::string& reuseIdentifier)
    : EntryTableViewCell(style, reuseIdentifier, ui::Color::black(),
                         std::make_shared<ui::ImageView>()) {
    titleImage()->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        make.size().equalTo(ui::Size{S::x(22), S::x(22)});
        make.centerY().equalTo(0);
    });
    titleLabel()->makeConstraints([&](ui::ConstraintMaker& make) {
        // The title starts 11.5 scaled points right of the icon and stops 30 scaled points short
        // of the row's right edge, so long titles end before the row's trailing end.
        make.left().equalTo(titleImage(), Attribute::Right).offset(S::x(11.5));
        make.right().equalTo(-S::x(30));
        make.height().equalTo(S::y(22));
        make.centerY().equalTo(0);
    });
    line()->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(0);
        make.bottom().equalTo(0);
        make.width().equalTo(S::W());
        // Width is the full design width rather than the cell's own, so the line spans the screen
        // even when the cell is narrower.
        make.height().equalTo(0.5);
    });
}

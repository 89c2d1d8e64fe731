/*
 * Builds a password row: a secure ASCII field, an eye button at the right and a grey separator
 * under the field. The constructor only lays out the views. create also connects the button, so
 * cells must be made through create for the eye to work. imgButtonClick flips btnState_ between
 * hidden and shown text, changing the icon and secure entry together.
 */
#include "app/personal/ChangePasswordTableViewCell.h"

#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;
using ui::Attribute;

}  // namespace

ChangePasswordTableViewCell::ChangePasswordTableViewCell(ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    changeTextField_ = std::make_shared<ui::TextField>();
    changeTextField_->setSecureTextEntry(true);
    changeTextField_->setBorderStyle(ui::TextBorderStyle::None);
    changeTextField_->setKeyboardType(ui::KeyboardType::ASCIICapable);
    changeTextField_->setFont(ui::Font::systemFont(S::x(15)));
    changeTextField_->setPlaceholderFont(ui::Font::systemFont(S::x(17)));
    // The field itself enforces the cap, so the screen never sees a longer password.
    changeTextField_->setMaximumLength(kLongestPassword);
    contentView()->addSubview(changeTextField_);
    changeTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        // The width leaves 90 points of the screen width free for the margin and the eye button at
        // the right.
        make.size().equalTo(ui::Size{S::W() - 90, S::x(21)});
        make.centerY().equalTo(0);
    });

    imgButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    imgButton_->setBackgroundColor(ui::Color::clear());
    imgButton_->setTag(1);
    imgButton_->setImage(ui::Image::named("icon_hide"), ui::ControlState::Normal);
    contentView()->addSubview(imgButton_);
    imgButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(0);
        make.bottom().equalTo(0);
        make.right().equalTo(-S::x(15));
        make.width().equalTo(S::x(49));
    });

    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    // Beside the field it is placed against, so that the field is placed first; the content
    // view covers the cell, so the line lies where it would on the cell.
    contentView()->addSubview(line);
    const auto field = changeTextField_;
    line->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(0);
        make.top().equalTo(field, Attribute::Bottom).offset(S::y(16));
        make.size().equalTo(ui::Size{S::W(), 0.5});
    });
}

std::shared_ptr<ChangePasswordTableViewCell> ChangePasswordTableViewCell::create(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<ChangePasswordTableViewCell>(style, reuseIdentifier);
    // The target needs the cell's own shared pointer, which does not exist until make_shared
    // returns. A cell built with the constructor alone has a button that does nothing.
    cell->imgButton_->addTarget(cell, &ChangePasswordTableViewCell::imgButtonClick,
                                ui::ControlEvent::TouchUpInside);
    return cell;
}

void ChangePasswordTableViewCell::imgButtonClick() {
    // The state, icon and secure entry change together, so btnState_ always tells which icon is
    // showing.
    if (btnState_ == 0) {
        imgButton_->setImage(ui::Image::named("icon_open"), ui::ControlState::Normal);
        changeTextField_->setSecureTextEntry(false);
        btnState_ = 1;
    } else {
        imgButton_->setImage(ui::Image::named("hide"), ui::ControlState::Normal);
        changeTextField_->setSecureTextEntry(true);
        btnState_ = 0;
    }
}

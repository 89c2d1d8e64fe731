/*
 * Builds a verification-code row: a text field, a rounded button at the right and a grey separator
 * under the field. create connects the field's edits to textFieldDidChange. That method trims the
 * text to kCodeLength UTF-16 units on every change, so typing or pasting past the limit keeps only
 * the first kCodeLength units.
 */
#include "app/personal/ChangePasswordVerifyCell.h"

#include "app/frame/ButtonExtend.h"
#include "app/frame/Theme.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;
using ui::Attribute;

}  // namespace

ChangePasswordVerifyCell::ChangePasswordVerifyCell(ui::TableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    pwdTextField_ = std::make_shared<ui::TextField>();
    pwdTextField_->setPlaceholder("验证码");
    pwdTextField_->setFont(ui::Font::systemFont(S::x(15)));
    contentView()->addSubview(pwdTextField_);
    pwdTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        make.size().equalTo(ui::Size{S::x(150), S::x(21)});
        make.centerY().equalTo(0);
    });

    getVerifyButton_ = ButtonExtend::setTitle("获取验证码", ui::Color::white(), S::x(14));
    getVerifyButton_->setBackgroundColor(ThemeBlue());
    getVerifyButton_->setTag(kCodeButtonTag);
    getVerifyButton_->layer().setCornerRadius(7.5);
    // Clipping makes the button's background follow the rounded corners.
    getVerifyButton_->setClipsToBounds(true);
    contentView()->addSubview(getVerifyButton_);
    getVerifyButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(-15);
        make.size().equalTo(ui::Size{S::x(85), S::x(30)});
        make.centerY().equalTo(0);
    });

    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    // Beside the field it is placed against, so that the field is placed first; the content
    // view covers the cell, so the line lies where it would on the cell.
    contentView()->addSubview(line);
    const auto field = pwdTextField_;
    line->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(0);
        make.top().equalTo(field, Attribute::Bottom).offset(S::y(16));
        make.size().equalTo(ui::Size{S::W(), 0.5});
    });
}

std::shared_ptr<ChangePasswordVerifyCell> ChangePasswordVerifyCell::create(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<ChangePasswordVerifyCell>(style, reuseIdentifier);
    // Wired here, not in the constructor, because the target is the cell's shared pointer. A cell
    // made with the constructor alone has no trimming.
    cell->pwdTextField_->addTarget(cell, &ChangePasswordVerifyCell::textFieldDidChange,
                                   ui::ControlEvent::EditingChanged);
    return cell;
}

void ChangePasswordVerifyCell::textFieldDidChange(const std::shared_ptr<ui::Control>& sender) {
    // Edits from any other control are ignored.
    if (sender != pwdTextField_) return;
    const std::string& text = pwdTextField_->text();
    // Counted in UTF-16 units, so a paste of kCodeLength plus two units keeps the first
    // kCodeLength units.
    if (ns::utf16Length(text) > kCodeLength) {
        pwdTextField_->setText(ns::utf16Prefix(text, kCodeLength));
    }
}

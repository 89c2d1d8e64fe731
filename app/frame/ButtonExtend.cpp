/*
 * Makes a white custom button with a title in the system font of the given size, coloured only
 * when a colour is given.
 */
#include "app/frame/ButtonExtend.h"

namespace ButtonExtend {

std::shared_ptr<ui::Button> setTitle(const std::string& title,
                                     const std::optional<ui::Color>& titleColor, double fontSize) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setBackgroundColor(ui::Color::white());
    button->setTitle(title, ui::ControlState::Normal);
    if (titleColor) button->setTitleColor(*titleColor, ui::ControlState::Normal);
    // The size is used as given; any scaling is left to the caller.
    button->titleLabel()->setFont(ui::Font::systemFont(fontSize));
    return button;
}

}  // namespace ButtonExtend

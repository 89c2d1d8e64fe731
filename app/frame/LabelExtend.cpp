/*
 * Makes a configured label in one call: text, an optional colour, the system font at the given
 * size and a white background. Without a colour, the label keeps its default text colour.
 */
#include "app/frame/LabelExtend.h"

namespace LabelExtend {

std::shared_ptr<ui::Label> labelWithText(const std::string& text,
                                   const std::optional<ui::Color>& textColor, double fontSize) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    if (textColor) label->setTextColor(*textColor);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setBackgroundColor(ui::Color::white());
    return label;
}

}  // namespace LabelExtend

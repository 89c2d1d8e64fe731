#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Label.h"

namespace LabelExtend {

// A label with the text, its colour and the system font of `fontSize` (already scaled by the
// caller), on white; no frame. Without a colour the label keeps the default text colour (views
// make hairlines from an empty label and then colour its background).
std::shared_ptr<ui::Label> labelWithText(const std::string& text,
                                   const std::optional<ui::Color>& textColor, double fontSize);

}  // namespace LabelExtend

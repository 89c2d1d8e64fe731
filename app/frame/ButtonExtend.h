#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"

namespace ButtonExtend {

// A custom-type button on white with the normal-state title, its colour and the system font of
// `fontSize` (already scaled by the caller); no frame. Without a colour the title keeps the
// button's default colour.
std::shared_ptr<ui::Button> setTitle(const std::string& title,
                                     const std::optional<ui::Color>& titleColor, double fontSize);

}  // namespace ButtonExtend

#pragma once

#include <string>

#include "platform/text/TextLayout.h"

namespace ui {

// A font as the views use it: the system font at any fractional size, or a named one.
struct Font {
    std::string name;  // empty: the system font
    double pointSize = 17;
    text::Weight weight = text::Weight::Regular;

    static Font systemFont(double size) { return {"", size, text::Weight::Regular}; }
    static Font boldSystemFont(double size) { return {"", size, text::Weight::Bold}; }
    static Font named(std::string fontName, double size) {
        return {std::move(fontName), size, text::Weight::Regular};
    }
    text::FontSpec textFont() const { return {name, pointSize, weight}; }
    bool operator==(const Font&) const = default;
};

}  // namespace ui

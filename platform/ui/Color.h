#pragma once

namespace ui {

// Components from 0 to 1. The default colour is clear, like an unset background.
struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    static Color rgb(int red, int green, int blue, double alpha = 1) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {}; }
    static Color gray(double white, double alpha = 1) { return {white, white, white, alpha}; }
    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }
    bool operator==(const Color&) const = default;
};

}  // namespace ui

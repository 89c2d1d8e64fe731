#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Screen.h"

// The theme colour, RGB(80,140,238).
inline ui::Color ThemeBlue() {
    return ui::Color::rgb(80, 140, 238);
}

// Lengths and font sizes are designed on a 375 × 667 screen and scale with the real one:
// DesignScale::x(a) is a design width a across, DesignScale::y(b) a design height b down.
struct DesignScale {
    static double W() { return ui::Screen::main().bounds().width; }
    static double H() { return ui::Screen::main().bounds().height; }
    static double x(double a) { return W() * a / 375; }
    static double y(double b) { return H() * b / 667; }
};

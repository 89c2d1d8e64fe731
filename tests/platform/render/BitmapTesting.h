/*
 * Shared helpers for the drawing tests: fixed colours, a gmock matcher and plain predicates that
 * compare colours channel by channel in the 0–1 range, and findInk, which scans a rendered Bitmap
 * for the pixels a predicate accepts. Areas and results are in points. findInk turns them into
 * pixel indices through the bitmap's scale and back, so callers never handle pixels directly.
 * PrintTo makes gmock failure messages show colours as rgba.
 */
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

#include "platform/render/Bitmap.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {
// Each channel is rounded to 0–255 so messages read like the rgb() values the tests use; alpha
// stays in 0–1.
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgba(" << std::lround(c.r * 255) << ", " << std::lround(c.g * 255) << ", "
        << std::lround(c.b * 255) << ", " << c.a << ")";
}
}  // namespace ui

namespace render::testing {

// The colours the drawing tests paint with and look for.
inline const ui::Color kRed = ui::Color::rgb(255, 0, 0);
inline const ui::Color kGreen = ui::Color::rgb(0, 255, 0);
inline const ui::Color kBlue = ui::Color::rgb(0, 0, 255);
inline const ui::Color kWhite = ui::Color::white();
inline const ui::Color kPlaceholderGray = ui::Color::rgb(199, 199, 205);  // a field's placeholder

// Pixels come back through 8-bit channels and antialiasing, so colours match within a few
// steps of 255.
MATCHER_P2(IsColorWithin, expected, tolerance,
           "is " + ::testing::PrintToString(expected) + " within " +
               ::testing::PrintToString(tolerance)) {
    // Alpha is compared too, so a colour with the right channels but another opacity fails;
    // IsColor's 0.02 is about five steps of 255.
    return std::abs(arg.r - expected.r) <= tolerance && std::abs(arg.g - expected.g) <= tolerance &&
           std::abs(arg.b - expected.b) <= tolerance && std::abs(arg.a - expected.a) <= tolerance;
}

inline auto IsColor(const ui::Color& expected) {
    return IsColorWithin(expected, 0.02);
}

// Unlike IsColorWithin, alpha is ignored here.
inline bool near(const ui::Color& a, const ui::Color& b, double tolerance = 0.02) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline bool isDark(const ui::Color& c) {
    return c.r < 0.4 && c.g < 0.4 && c.b < 0.4;
}
inline bool isLight(const ui::Color& c) {
    return c.r > 0.9 && c.g > 0.9 && c.b > 0.9;
}

// The box, in points, around the pixels of `area` (points) that match; empty when none does.
struct Ink {
    ui::Rect box;
    int pixels = 0;
    bool any() const { return pixels > 0; }
};

inline Ink findInk(const Bitmap& bitmap, const ui::Rect& area,
                   const std::function<bool(const ui::Color&)>& matches) {
    const double s = bitmap.scale;
    const int x0 = std::max(0, static_cast<int>(std::floor(area.x * s)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.y * s)));
    // Floor on the near edges and ceil on the far ones take in every pixel the area touches,
    // clamped to the bitmap; at scale 2, y 43.5 with height 0.5 gives rows 87 up to 88, one row.
    const int x1 = std::min(bitmap.width, static_cast<int>(std::ceil(area.maxX() * s)));
    const int y1 = std::min(bitmap.height, static_cast<int>(std::ceil(area.maxY() * s)));
    Ink ink;
    int minX = x1, minY = y1, maxX = -1, maxY = -1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Each pixel is sampled at its centre, converted back to points.
            if (!matches(bitmap.pixel((x + 0.5) / s, (y + 0.5) / s))) continue;
            ++ink.pixels;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    // The + 1 makes the box include the last matching pixel: a single match at pixel x 10 at scale
    // 2 gives x 5, width 0.5.
    if (ink.any()) ink.box = {minX / s, minY / s, (maxX + 1 - minX) / s, (maxY + 1 - minY) / s};
    return ink;
}

}  // namespace render::testing

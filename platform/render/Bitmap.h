#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/ui/Color.h"

namespace render {

// A rendered screen: `width` × `height` device pixels, `scale` pixels per point, rows of
// premultiplied ARGB words as cairo stores them (alpha in the top byte).
struct Bitmap {
    int width = 0;
    int height = 0;
    double scale = 1;
    std::vector<uint32_t> argb;

    // The colour of the pixel under a point given in points, with its alpha divided out; clear
    // outside the bitmap.
    ui::Color pixel(double xPoints, double yPoints) const;

    bool writePng(const std::filesystem::path& png) const;
};

}  // namespace render

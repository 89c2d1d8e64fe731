#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace uitest {

// PNG bytes of a picture `width` × `height` pixels in one opaque colour.
inline std::string pngBytes(int width, int height, const ui::Color& color = ui::Color::black()) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// One of the image's own pixels as cairo keeps it: premultiplied, alpha in the top byte.
inline uint32_t pixelWord(const ui::Image& image, int x, int y) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, sizeof pixel);
    return pixel;
}

// The colour of one pixel of the image's own pixels (opaque pictures only).
inline ui::Color pixelAt(const ui::Image& image, int x, int y) {
    const uint32_t pixel = pixelWord(image, x, y);
    return ui::Color::rgb(static_cast<int>((pixel >> 16) & 0xff),
                          static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff));
}

// The opacity of one pixel (of an ARGB picture).
inline double alphaAt(const ui::Image& image, int x, int y) {
    return (pixelWord(image, x, y) >> 24) / 255.0;
}

inline int pixelWidth(const ui::Image& image) {
    return cairo_image_surface_get_width(image.surface());
}
inline int pixelHeight(const ui::Image& image) {
    return cairo_image_surface_get_height(image.surface());
}

}  // namespace uitest

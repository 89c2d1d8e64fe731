/*
 * Reads single pixels from premultiplied ARGB words and writes the whole bitmap as a PNG that
 * cairo encodes in memory and AtomicFile saves.
 */
#include "platform/render/Bitmap.h"

#include <cairo.h>

#include <cmath>
#include <span>
#include <string>

#include "platform/foundation/AtomicFile.h"

namespace render {

ui::Color Bitmap::pixel(double xPoints, double yPoints) const {
    // Points become pixels by scale and floor; a point outside the bitmap answers clear.
    const int x = static_cast<int>(std::floor(xPoints * scale));
    const int y = static_cast<int>(std::floor(yPoints * scale));
    if (x < 0 || y < 0 || x >= width || y >= height) return ui::Color::clear();
    const uint32_t word = argb[static_cast<size_t>(y) * width + x];
    const double alpha = ((word >> 24) & 0xff) / 255.0;
    // A fully transparent pixel answers clear, which also keeps channel from dividing by zero.
    if (alpha <= 0) return ui::Color::clear();
    // Dividing by alpha undoes premultiplication: word 0x80400000 gives alpha 128/255, about
    // 0.502, and red 64/255/0.502, about 0.5.
    auto channel = [&](int shift) { return ((word >> shift) & 0xff) / 255.0 / alpha; };
    return {channel(16), channel(8), channel(0), alpha};
}

bool Bitmap::writePng(const std::filesystem::path& png) const {
    // An empty bitmap answers false before cairo is touched.
    if (width <= 0 || height <= 0) return false;
    // cairo only reads the pixels here; the cast is for its one data-taking constructor.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(argb.data())), CAIRO_FORMAT_ARGB32,
        width, height, width * 4);
    // Encoded in memory and written by us: cairo's own file would not be close-on-exec.
    std::string encoded;
    // Capture-free, so it converts to the plain function pointer cairo takes; each piece is
    // appended to the string passed as closure.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    const bool encodedWhole =
        cairo_surface_write_to_png_stream(surface, append, &encoded) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // A failed encoding answers false and writes nothing; the surface is already destroyed either
    // way.
    return encodedWhole &&
           ns::AtomicFile::write(png, std::span(reinterpret_cast<const uint8_t*>(encoded.data()),
                                                encoded.size()));
}

}  // namespace render

/*
 * Sets up a Cairo ARGB32 bitmap whose pixel size is the point size times a scale, with a drawing
 * context scaled so that callers draw in points, and hands out copies of it as Images. The
 * constructor either makes both the surface and the context or leaves both null. The destructor
 * frees whichever exist, context first. image() copies the pixels, so later drawing leaves each
 * returned Image as it was.
 */
#include "platform/ui/GraphicsImageContext.h"

#include <cairo.h>

#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace ui {

GraphicsImageContext::GraphicsImageContext(Size size, bool opaque, double scale)
    : scale_(scale > 0 ? scale : Screen::main().scale()) {
    // The negated test also rejects NaN sizes, and the finiteness checks keep an infinite product
    // from reaching the int casts below.
    if (!(size.width > 0 && size.height > 0) || !std::isfinite(size.width * scale_) ||
        !std::isfinite(size.height * scale_)) {
        return;
    }
    const double width = std::round(size.width * scale_);
    const double height = std::round(size.height * scale_);
    // Checked after rounding: 0.3 points at scale 2 is 0.6 and rounds to 1, so it is kept, while
    // 0.2 is 0.4 and rounds to 0, so it is refused.
    if (width < 1 || height < 1 || width > Image::kMaxPixelsPerSide ||
        height > Image::kMaxPixelsPerSide) {
        return;
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                          static_cast<int>(height));
    // Cairo reports failure as a surface in an error state rather than null, and that surface
    // still has to be destroyed.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return;
    }
    cr_ = cairo_create(surface_);
    if (opaque) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
    }
    // Applied last, so every later drawing through context() is in points: 10 points at scale 2
    // cover 20 pixels.
    cairo_scale(cr_, scale_, scale_);
}

GraphicsImageContext::~GraphicsImageContext() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

std::shared_ptr<Image> GraphicsImageContext::image() const {
    if (!surface_) return nullptr;
    cairo_surface_flush(surface_);
    const int width = cairo_image_surface_get_width(surface_);
    const int height = cairo_image_surface_get_height(surface_);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface_, 0, 0);
    // SOURCE replaces the cleared copy with the pixels exactly as they are, alpha included,
    // instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto image = Image::fromSurface(copy, {}, scale_);
    // fromSurface holds its own reference, so this local one can be dropped.
    cairo_surface_destroy(copy);
    return image;
}

}  // namespace ui

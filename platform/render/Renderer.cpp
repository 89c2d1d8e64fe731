/*
 * Turns a view tree into a Bitmap. It lays out the root, sizes a pixel buffer from its bounds
 * times the scale, and wraps that buffer in a cairo image surface. It paints the surface black and
 * lets ui::drawView draw the tree onto it; window rendering and PNG output take this same path.
 */
#include "platform/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/LayerRendering.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace render {

Bitmap renderView(ui::View& root, double scale) {
    root.layoutIfNeeded();
    const ui::Rect bounds = root.bounds();
    Bitmap bitmap;
    bitmap.scale = scale;
    // Rounding example: a width of 375.4 points at scale 2 gives 751 pixels. A non-positive size
    // gives an empty bitmap with no pixel buffer.
    bitmap.width = std::max(0, static_cast<int>(std::lround(bounds.width * scale)));
    bitmap.height = std::max(0, static_cast<int>(std::lround(bounds.height * scale)));
    if (bitmap.width == 0 || bitmap.height == 0) return bitmap;

    bitmap.argb.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
    const int stride = bitmap.width * 4;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(bitmap.argb.data()), CAIRO_FORMAT_ARGB32, bitmap.width,
        bitmap.height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    // The root is the screen: its frame's position does not move what it shows.
    cairo_translate(cr, -root.frame().x, -root.frame().y);
    ui::drawView(root, cr);
    cairo_destroy(cr);
    // Finishing flushes any pending drawing into argb before the surface is released.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bitmap;
}

Bitmap renderWindow(ui::Window& window, double scale) {
    return renderView(window, scale);
}

bool renderWindowToPng(ui::Window& window, const std::filesystem::path& png, double scale) {
    return renderWindow(window, scale).writePng(png);
}

}  // namespace render

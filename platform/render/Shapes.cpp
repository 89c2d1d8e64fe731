/*
 * Cairo helpers for the drawers: a rounded-rectangle outline and setting a ui::Color as the
 * current source.
 */
#include "platform/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace render {

void roundedRectPath(cairo_t* cr, const ui::Rect& rect, double radius) {
    // Example: a 40×20 rect with radius 15 gets radius 10, so its short ends become half circles.
    // A zero or negative radius falls back to a plain rectangle.
    radius = std::min({radius, rect.width / 2, rect.height / 2});
    cairo_new_path(cr);
    if (radius <= 0) {
        cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
        return;
    }
    const double left = rect.x, top = rect.y, right = rect.maxX(), bottom = rect.maxY();
    cairo_arc(cr, right - radius, top + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, left + radius, bottom - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, left + radius, top + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setSourceColor(cairo_t* cr, const ui::Color& color) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

}  // namespace render

#pragma once

#include <cairo.h>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace render {

// The outline of a layer: a rectangle whose corners are rounded by `radius`, capped at half
// the shorter side as the platform does.
void roundedRectPath(cairo_t* cr, const ui::Rect& rect, double radius);

void setSourceColor(cairo_t* cr, const ui::Color& color);

}  // namespace render

#pragma once

#include <cairo.h>

#include "platform/text/TextLayout.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace ui {

class Image;

// The pieces views draw themselves with (see `View::drawContent`) and the renderer draws every
// view's background and border with.

// A view's own box: origin at its top-left corner, size of its bounds.
inline Rect contentBox(const View& view) {
    const Rect bounds = view.bounds();
    return {0, 0, bounds.width, bounds.height};
}

// The outline of a layer: a rectangle whose corners are rounded by `radius`, capped at half
// the shorter side as the platform does.
void roundedRectPath(cairo_t* cr, const Rect& rect, double radius);

void setSourceColor(cairo_t* cr, const Color& color);

// Draws `paragraph` centred vertically in `box`, as the platform's labels and fields place
// their text. Text taller than the box keeps the lines that fit (at least one), cut with "…".
void drawCentredText(cairo_t* cr, text::Paragraph paragraph, const Rect& box, const Color& color);

// Where an image of `size` goes in `box` for the content mode.
Rect imageRect(Size size, const Rect& box, ContentMode mode);

// The image placed in `box` by the content mode. A template image is a shape: its alpha is
// filled with `tint`.
void drawImage(cairo_t* cr, const Image& image, const Rect& box, ContentMode mode,
               const Color& tint);

// The busy spinner: twelve spokes round `centre` out to `radius`, `leadSpoke` (0 at the top,
// counted clockwise) the brightest and the others fading behind it, as if it turned clockwise.
void drawSpinner(cairo_t* cr, Point centre, double radius, const Color& color, int leadSpoke);
// The spinner's brightest spoke `seconds` after it started: one turn a second.
int spinnerLeadSpoke(double seconds);

}  // namespace ui

#pragma once

typedef struct _cairo cairo_t;

namespace ui {

class Layer;
class View;

// How a view tree and its layers are drawn, for the renderer and for a layer rendered into an
// image: depth-first in z-order. A view draws its background, then (clipped when it clips) its
// content (`View::drawContent`), its subviews, its layer's sublayers, and last its border.
// Hidden and fully transparent views (alpha at most 0.01) and everything in them are skipped.
// Neither lays out.

// One view and what it holds into `cr`, whose user space is the superview's coordinates.
void drawView(const View& view, cairo_t* cr);

// One free layer and its sublayers into `cr`, whose user space is the superlayer's
// coordinates.
void drawLayer(const Layer& layer, cairo_t* cr);

}  // namespace ui

#pragma once

#include <filesystem>

#include "platform/render/Bitmap.h"

typedef struct _cairo cairo_t;

namespace ui {
class View;
class Window;
}  // namespace ui

namespace render {

// Draws what a user would see: the view tree depth-first in z-order, laid out first. Each view's
// background, corners, clipping and border are drawn here; what a kind of view shows beyond
// that it draws itself (`ui::View::drawContent`). Hidden and
// fully transparent views (alpha at most 0.01) and everything in them are skipped. Pixels under
// no opaque view are black, like a phone's screen.

// The window at `scale` device pixels per point (1 or 2), its bounds' size in points.
Bitmap renderWindow(ui::Window& window, double scale);
bool renderWindowToPng(ui::Window& window, const std::filesystem::path& png, double scale);

// Any view tree, as if it were the only thing on a screen of its bounds' size.
Bitmap renderView(ui::View& root, double scale);

// One view and its subviews into `cr`, whose user space is the superview's coordinates.
// Does not lay out.
void drawView(const ui::View& view, cairo_t* cr);

}  // namespace render

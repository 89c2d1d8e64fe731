#pragma once

#include <filesystem>

#include "platform/render/Bitmap.h"

namespace ui {
class View;
class Window;
}  // namespace ui

namespace render {

// Draws what a user would see: the view tree, laid out first, as ui::drawView draws it
// (platform/ui/LayerRendering.h). Pixels under no opaque view are black, like a phone's screen.

// The window at `scale` device pixels per point (1 or 2), its bounds' size in points.
Bitmap renderWindow(ui::Window& window, double scale);
bool renderWindowToPng(ui::Window& window, const std::filesystem::path& png, double scale);

// Any view tree, as if it were the only thing on a screen of its bounds' size.
Bitmap renderView(ui::View& root, double scale);

}  // namespace render

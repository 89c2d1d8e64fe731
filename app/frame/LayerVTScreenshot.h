#pragma once

#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

// A picture of what a layer shows (a view's layer: the view with its subviews and sublayers).
namespace LayerVTScreenshot {

// The layer rendered into a bitmap of `size` points, opaque or not, at `scale` pixels per point
// (0: the main screen's scale). nullptr when the size gives no bitmap (empty, or over the
// picture budget).
std::shared_ptr<ui::Image> scy_takeScreenShot(const ui::Layer& layer, ui::Size size, bool opaque,
                                              double scale);
// The layer at its own size, opaque, at the main screen's scale.
std::shared_ptr<ui::Image> scy_takeScreenShot(const ui::Layer& layer);

}  // namespace LayerVTScreenshot

/*
 * Renders a layer into an image context and returns the picture, or nullptr when no context opens.
 * The short form takes the layer's own size from LayerVTCategory.
 */
#include "app/frame/LayerVTScreenshot.h"

#include "app/frame/LayerVTCategory.h"
#include "platform/ui/GraphicsImageContext.h"

namespace LayerVTScreenshot {

std::shared_ptr<ui::Image> scy_takeScreenShot(const ui::Layer& layer, ui::Size size, bool opaque,
                                              double scale) {
    ui::GraphicsImageContext context(size, opaque, scale);
    // An empty size gives no context, so nothing is rendered.
    if (!context.context()) return nullptr;
    layer.renderInContext(context.context());
    return context.image();
}

std::shared_ptr<ui::Image> scy_takeScreenShot(const ui::Layer& layer) {
    return scy_takeScreenShot(layer, LayerVTCategory::size(layer), true, 0);
}

}  // namespace LayerVTScreenshot

#pragma once

#include <memory>

#include "app/frame/VTBorderLayer.h"
#include "platform/ui/View.h"

// Lines along chosen sides of a view, drawn by a border layer attached to it. The first use of
// any of these, a getter too, makes the layer with the bounds of the view's layer, adds it on
// top of the view's sublayers and attaches it; later uses find the same one. The layer keeps
// its frame when the view's size changes, until `scy_relayoutBorder`.
namespace ViewVTBorder {

std::shared_ptr<VTBorderLayer> scy_borderLayer(const std::shared_ptr<ui::View>& view);

void scy_setBorderStyle(const std::shared_ptr<ui::View>& view, unsigned style);
unsigned scy_borderStyle(const std::shared_ptr<ui::View>& view);
void scy_setBorderColor(const std::shared_ptr<ui::View>& view, const ui::Color& color);
ui::Color scy_borderColor(const std::shared_ptr<ui::View>& view);
void scy_setBorderWidth(const std::shared_ptr<ui::View>& view, double width);
double scy_borderWidth(const std::shared_ptr<ui::View>& view);
void scy_setBorderInsets(const std::shared_ptr<ui::View>& view, const ui::EdgeInsets& insets);
ui::EdgeInsets scy_borderInsets(const std::shared_ptr<ui::View>& view);

// Sets the border layer's frame to the bounds of the view's layer again.
void scy_relayoutBorder(const std::shared_ptr<ui::View>& view);

}  // namespace ViewVTBorder

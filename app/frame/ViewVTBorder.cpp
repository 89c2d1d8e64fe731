/*
 * Gives each view one border layer, kept in a process-wide table that holds the view only weakly,
 * and routes every border getter and setter through scy_borderLayer.
 */
#include "app/frame/ViewVTBorder.h"

#include "app/frame/ViewAttachments.h"

namespace ViewVTBorder {

namespace {

ViewAttachment<VTBorderLayer>& borderLayers() {
    static ViewAttachment<VTBorderLayer> attachment;
    return attachment;
}

}  // namespace

std::shared_ptr<VTBorderLayer> scy_borderLayer(const std::shared_ptr<ui::View>& view) {
    // A layer that was already attached comes back as it is, even if the view's bounds have
    // changed since.
    if (auto attached = borderLayers().get(view)) return attached;
    auto border = VTBorderLayer::layer();
    // The frame is set before the layer is added, and the layer is attached only after it is in
    // the view's layer tree.
    border->setFrame(view->layer().bounds());
    view->layer().addSublayer(border);
    borderLayers().set(view, border);
    return border;
}

void scy_setBorderStyle(const std::shared_ptr<ui::View>& view, unsigned style) {
    scy_borderLayer(view)->setCustomBorderStyle(style);
}
unsigned scy_borderStyle(const std::shared_ptr<ui::View>& view) {
    // A newly made layer reports style 0, so a view that was never styled draws no border.
    return scy_borderLayer(view)->customBorderStyle();
}
void scy_setBorderColor(const std::shared_ptr<ui::View>& view, const ui::Color& color) {
    scy_borderLayer(view)->setCustomBorderColor(color);
}
ui::Color scy_borderColor(const std::shared_ptr<ui::View>& view) {
    return scy_borderLayer(view)->customBorderColor();
}
void scy_setBorderWidth(const std::shared_ptr<ui::View>& view, double width) {
    scy_borderLayer(view)->setCustomBorderWidth(width);
}
double scy_borderWidth(const std::shared_ptr<ui::View>& view) {
    return scy_borderLayer(view)->customBorderWidth();
}
void scy_setBorderInsets(const std::shared_ptr<ui::View>& view, const ui::EdgeInsets& insets) {
    scy_borderLayer(view)->setBorderInsets(insets);
}
ui::EdgeInsets scy_borderInsets(const std::shared_ptr<ui::View>& view) {
    return scy_borderLayer(view)->borderInsets();
}

void scy_relayoutBorder(const std::shared_ptr<ui::View>& view) {
    // Needed after the view is resized, because the layer's frame is not updated on its own.
    scy_borderLayer(view)->setFrame(view->layer().bounds());
}

}  // namespace ViewVTBorder

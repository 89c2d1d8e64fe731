/*
 * A layer either belongs to a view, when view_ is set, and then forwards frame and bounds to it,
 * or is free and keeps its own frame. A superlayer owns its sublayers through shared pointers,
 * while each sublayer points back with a raw pointer that removeFromSuperlayer and the
 * superlayer's destructor clear.
 */
#include "platform/ui/Layer.h"

#include <cairo.h>

#include <algorithm>

#include "platform/ui/LayerRendering.h"
#include "platform/ui/View.h"

namespace ui {

std::shared_ptr<Layer> Layer::layer() {
    return std::make_shared<Layer>();
}

Layer::Layer() = default;

Layer::~Layer() {
    for (const auto& sublayer : sublayers_)
        sublayer->superlayer_ = nullptr;
}

Rect Layer::frame() const {
    return view_ ? view_->frame() : frame_;
}

void Layer::setFrame(const Rect& frame) {
    if (view_) {
        view_->setFrame(frame);
        return;
    }
    frame_ = frame;
}

Rect Layer::bounds() const {
    if (view_) return view_->bounds();
    return {0, 0, frame_.width, frame_.height};
}

void Layer::addSublayer(const std::shared_ptr<Layer>& sublayer) {
    // Null and view layers are refused; the walk up the superlayer chain then refuses the layer
    // itself and each of its ancestors.
    if (!sublayer || sublayer->view_) return;
    for (const Layer* layer = this; layer; layer = layer->superlayer_) {
        // A layer inside itself would be drawn for ever and never freed.
        if (layer == sublayer.get()) return;
    }
    // Kept alive while it moves.
    auto moving = sublayer;
    moving->removeFromSuperlayer();
    moving->superlayer_ = this;
    sublayers_.push_back(std::move(moving));
}

void Layer::removeFromSuperlayer() {
    Layer* superlayer = superlayer_;
    if (!superlayer) return;
    // Cleared first: the erase may release the last owner of this layer, after which no member may
    // be touched.
    superlayer_ = nullptr;
    auto& siblings = superlayer->sublayers_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const auto& layer) { return layer.get() == this; }),
                   siblings.end());
}

std::shared_ptr<Layer> Layer::superlayer() const {
    // superlayer_ is raw, so its owner is recovered through weak_from_this; the result is empty
    // when no shared_ptr owns the superlayer.
    return superlayer_ ? superlayer_->weak_from_this().lock() : nullptr;
}

void Layer::drawInContext(cairo_t*) const {}

void Layer::display(cairo_t* cr) const {
    // Cleared before drawing, so a setNeedsDisplay made during drawInContext stays recorded.
    needsDisplay_ = false;
    drawInContext(cr);
}

void Layer::renderInContext(cairo_t* cr) const {
    const Rect placed = frame();
    cairo_save(cr);
    // drawLayer places the layer by its frame; here its own top-left corner is the origin.
    cairo_translate(cr, -placed.x, -placed.y);
    drawLayer(*this, cr);
    cairo_restore(cr);
}

}  // namespace ui

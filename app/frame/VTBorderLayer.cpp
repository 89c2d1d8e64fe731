/*
 * Makes border layers and draws their chosen sides. The setters only store a value and mark the
 * layer for redraw; drawInContext reads the stored style, colour, width and insets on the next
 * display.
 */
#include "app/frame/VTBorderLayer.h"

#include <cairo.h>

#include "app/frame/LayerVTCategory.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Screen.h"

std::shared_ptr<VTBorderLayer> VTBorderLayer::layer() {
    auto layer = std::make_shared<VTBorderLayer>();
    layer->setBackgroundColor(ui::Color::clear());
    // The main screen's scale sets the pixel density the lines are drawn at.
    layer->setContentsScale(ui::Screen::main().scale());
    return layer;
}

void VTBorderLayer::setCustomBorderStyle(unsigned style) {
    // An unchanged style returns before setNeedsDisplay, so it causes no redraw.
    if (style == customBorderStyle_) return;
    customBorderStyle_ = style;
    setNeedsDisplay();
}

void VTBorderLayer::setCustomBorderColor(const ui::Color& color) {
    customBorderColor_ = color;
    setNeedsDisplay();
}

void VTBorderLayer::setCustomBorderWidth(double width) {
    if (width == customBorderWidth_) return;
    customBorderWidth_ = width;
    setNeedsDisplay();
}

void VTBorderLayer::setBorderInsets(const ui::EdgeInsets& insets) {
    if (insets == borderInsets_) return;
    borderInsets_ = insets;
    setNeedsDisplay();
}

void VTBorderLayer::drawInContext(cairo_t* cr) const {
    // Style 0 returns before any drawing state is touched.
    if (customBorderStyle_ == 0) return;
    ui::setSourceColor(cr, customBorderColor_);
    cairo_set_line_width(cr, customBorderWidth_);
    const double w = LayerVTCategory::width(*this);
    const double h = LayerVTCategory::height(*this);
    const auto& [t, l, b, r] = borderInsets_;
    auto segment = [cr](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    };
    // The path is cleared first, so only these segments are stroked, all in one stroke with one
    // colour and width.
    cairo_new_path(cr);
    // Style 5 (Top | Bottom) on a 100 × 40 layer with no insets draws (0, 0)–(100, 0) and (0,
    // 40)–(100, 40).
    if (customBorderStyle_ & Top) segment(l, t, w - r, t);
    if (customBorderStyle_ & Left) segment(l, t, l, h - b);
    if (customBorderStyle_ & Bottom) segment(l, h - b, w - r, h - b);
    if (customBorderStyle_ & Right) segment(w - r, t, w - r, h - b);
    cairo_stroke(cr);
}

/*
 * Stores a clamped progress fraction and draws it as a rounded grey track with a rounded fill over
 * it, the fill's width being that fraction of the content width.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Drawing.h"

namespace ui {

void ProgressView::setProgress(double progress, bool) {
    progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
}

void ProgressView::drawContent(cairo_t* cr) const {
    const Rect box = contentBox(*this);
    // At most kBarHeight tall, less in a shorter box; the corner radius of half the height rounds
    // both ends.
    const double height = std::min(kBarHeight, box.height);
    if (box.width <= 0 || height <= 0) return;
    roundedRectPath(cr, {0, 0, box.width, height}, height / 2);
    setSourceColor(cr, trackTint_);
    cairo_fill(cr);
    if (progress_ <= 0) return;
    roundedRectPath(cr, {0, 0, box.width * progress_, height}, height / 2);
    setSourceColor(cr, progressTintColor());
    cairo_fill(cr);
}

Color ProgressView::progressTintColor() const {
    // Without its own tint, the view's inherited tint colour is used.
    return progressTint_ ? *progressTint_ : tintColor();
}

}  // namespace ui

/*
 * Draws the current item's picture scaled to fit and centred inside the view's bounds, using the
 * kept frame when there is no player or no item.
 */
#include "platform/media/PlayerLayerView.h"

#include <cairo.h>

#include <algorithm>

namespace media {

std::shared_ptr<VideoFrame> PlayerLayerView::displayedFrame() const {
    // keptFrame_ is used only without a player or item; with an item, a null currentFrame shows
    // nothing.
    if (!player_ || !player_->currentItem()) return keptFrame_;
    return player_->currentItem()->currentFrame();
}

ui::Rect PlayerLayerView::videoRect() const {
    const ui::Rect box{0, 0, bounds().width, bounds().height};
    auto frame = displayedFrame();
    if (!frame || frame->width <= 0 || frame->height <= 0) return box;
    // Fit by the tighter axis: 400×300 bounds and a 1920×1080 frame give scale 0.2083, so a
    // 400×225 picture at y 37.5.
    const double scale = std::min(box.width / frame->width, box.height / frame->height);
    const double width = frame->width * scale, height = frame->height * scale;
    return {(box.width - width) / 2, (box.height - height) / 2, width, height};
}

}  // namespace media

namespace media {

void PlayerLayerView::drawContent(cairo_t* cr) const {
    auto frame = displayedFrame();
    if (!frame || !frame->surface) return;
    const ui::Rect rect = videoRect();
    cairo_save(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    cairo_translate(cr, rect.x, rect.y);
    // Maps the frame's pixels onto the fitted rectangle, and the clip limits painting to that
    // rectangle.
    cairo_scale(cr, rect.width / frame->width, rect.height / frame->height);
    cairo_set_source_surface(cr, frame->surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace media

#include "platform/media/PlayerLayerView.h"

#include <algorithm>

namespace media {

std::shared_ptr<VideoFrame> PlayerLayerView::displayedFrame() const {
    if (!player_ || !player_->currentItem()) return nullptr;
    return player_->currentItem()->currentFrame();
}

ui::Rect PlayerLayerView::videoRect() const {
    const ui::Rect box{0, 0, bounds().width, bounds().height};
    auto frame = displayedFrame();
    if (!frame || frame->width <= 0 || frame->height <= 0) return box;
    const double scale = std::min(box.width / frame->width, box.height / frame->height);
    const double width = frame->width * scale, height = frame->height * scale;
    return {(box.width - width) / 2, (box.height - height) / 2, width, height};
}

}  // namespace media

#pragma once

#include <memory>

#include "platform/media/Player.h"
#include "platform/ui/View.h"

namespace media {

// A view whose backing layer shows a player's current picture, scaled to fit its bounds and
// centred (the rest is the view's background). The view holds its player strongly.
class PlayerLayerView : public ui::View {
  public:
    using ui::View::View;

    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player) { player_ = std::move(player); }

    // The picture shown now (null when there is none), and where it goes in the bounds.
    std::shared_ptr<VideoFrame> displayedFrame() const;
    ui::Rect videoRect() const;

    void drawContent(cairo_t* cr) const override;

  private:
    std::shared_ptr<Player> player_;
};

}  // namespace media

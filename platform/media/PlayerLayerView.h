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
    // A new player's pictures replace any picture kept.
    void setPlayer(std::shared_ptr<Player> player) {
        player_ = std::move(player);
        if (player_) keptFrame_.reset();
    }
    // Keeps the picture shown now on screen after the player goes, as a stopped player's layer
    // does while its screen leaves.
    void keepShownPicture() { keptFrame_ = displayedFrame(); }

    // The picture shown now (null when there is none), and where it goes in the bounds.
    std::shared_ptr<VideoFrame> displayedFrame() const;
    ui::Rect videoRect() const;

    void drawContent(cairo_t* cr) const override;

  private:
    std::shared_ptr<Player> player_;
    std::shared_ptr<VideoFrame> keptFrame_;
};

}  // namespace media

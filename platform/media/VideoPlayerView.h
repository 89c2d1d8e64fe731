#pragma once

#include <memory>

#include "platform/media/PlayerLayerView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"

namespace media {

// The video player controller's view: the picture, a title line at the top and the control bar
// at the bottom (back, play/pause, slider over the buffered progress, time, lock, full screen),
// with a spinner in the middle, where a short text also says when the item cannot be played
// (under the bars, so they stay usable). It only lays out; the controller drives it.
class VideoPlayerView : public PlayerLayerView {
  public:
    explicit VideoPlayerView(const ui::Rect& frame);
    // Builds the subviews (they need the view owned by a shared_ptr).
    void build();

    std::shared_ptr<ui::View> topBar;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> controlBar;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Button> playButton;
    std::shared_ptr<ui::ProgressView> progressView;
    std::shared_ptr<ui::Slider> slider;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Button> lockButton;
    std::shared_ptr<ui::Button> fullScreenButton;
    std::shared_ptr<ui::ActivityIndicatorView> spinner;
    // Hidden until the item turns out unplayable.
    std::shared_ptr<ui::Label> failureLabel;

    static constexpr const char* kFailureText = "视频加载失败";

    static constexpr double kBarHeight = 40;

    void layoutSubviews() override;
};

// "hh:mm:ss" of the whole seconds (fraction dropped; negative or not finite counts as 0).
std::string formatPlaybackTime(double seconds);

}  // namespace media

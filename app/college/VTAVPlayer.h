#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/PlayerLayerView.h"

namespace ui {
class ActivityIndicatorView;
}
class VTGestureButton;
class VTPlayerControlBar;
class VTPlayerFloatingWindow;
class VTPlayerFullScreen;
class VTPlayerGestures;
class VTPlayerPlayback;
class VTVideoSource;

class VTAVPlayerDelegate {
  public:
    virtual ~VTAVPlayerDelegate() = default;
    // true when the view has just paused, false when it has just started playing.
    virtual void vtPlayerPlayOrPause(bool paused) { (void)paused; }
    virtual void nextVTPlayer() {}
    // true when the view is now full screen, false when it is back inline.
    virtual void vtPlayerFullOrSmall(bool full) { (void)full; }
};

// A self-contained player view: the video in its own frame with a control bar, a spinner while
// playback stands still, taps and swipes, full screen with the device and a small floating
// window. It plays a complete earlier download of the address from the video cache folder, and
// otherwise streams the address through its byte-range loader, which fills that folder.
//
// The view lays out and wires its parts, each doing one job: the source of the address's bytes
// (VTVideoSource), the player and the playing state (VTPlayerPlayback), the control bar
// (VTPlayerControlBar), the gesture surface and what its touches do (VTGestureButton,
// VTPlayerGestures), full screen and rotation (VTPlayerFullScreen) and the small window
// (VTPlayerFloatingWindow). The controls are built with the first address and kept; every
// address gets a source of its own.
//
// The delegate is held weakly, so a host that owns the view and is its delegate does not keep
// it alive. `play` and `pause` both toggle, as the play/pause button does. While the view lives
// the screen stays awake.
class VTAVPlayer : public media::PlayerLayerView {
  public:
    static std::shared_ptr<VTAVPlayer> initWithFrame(const ui::Rect& frame);
    explicit VTAVPlayer(const ui::Rect& frame);
    ~VTAVPlayer() override;

    // Host operations.
    void setPlayerUrl(const std::string& url);
    void play();
    void pause();
    void seekToTimeWithSeconds(double seconds);
    double currentTime() const;
    double totalTime() const;
    void addVTPlayerAutoMove();
    void moveVTPlayerToOriginalPosition();
    void removeVTPlayerBottomMenu();

    const std::string& vtPlayerUrl() const { return vtPlayerUrl_; }
    std::shared_ptr<VTAVPlayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<VTAVPlayerDelegate>& delegate) { delegate_ = delegate; }
    ui::Rect originalFrame() const { return originalFrame_; }

    // Seconds of silence before the download counts as timed out (set before the address).
    double loaderTimeoutInterval = 20.0;

    // The parts. Those of the controls exist from the first address on.
    const std::shared_ptr<VTVideoSource>& videoSource() const { return videoSource_; }
    const std::shared_ptr<VTPlayerPlayback>& playback() const { return playback_; }
    const std::shared_ptr<VTPlayerFullScreen>& fullScreen() const { return fullScreen_; }
    const std::shared_ptr<VTPlayerFloatingWindow>& floatingWindow() const {
        return floatingWindow_;
    }
    const std::shared_ptr<VTGestureButton>& vtGestureButton() const { return vtGestureButton_; }
    const std::shared_ptr<VTPlayerGestures>& gestures() const { return gestures_; }
    const std::shared_ptr<VTPlayerControlBar>& bottomMenuView() const { return bottomMenuView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& loadingView() const { return loadingView_; }

    void layoutSubviews() override;

  private:
    void wireParts();
    void vtPlayerInit();
    void addToolView();
    void wireControlBar();
    void wirePlayback();
    // A callback that runs `action` on the view while it lives.
    std::function<void()> relay(void (VTAVPlayer::*action)());
    void playOrPauseAction();
    void showOrHideMenuView();
    void nextPlayerAction();
    void fullOrSmallAction();
    void sliderValueChanged();
    void sliderTouchUpInside();
    void modeChanged(bool full);
    void everySecond(double elapsedSeconds);

    std::string vtPlayerUrl_;
    std::weak_ptr<VTAVPlayerDelegate> delegate_;
    ui::Rect originalFrame_;
    // The inline frame: the frame at creation, which full screen and the small window return to.
    ui::Rect vtPlayerFrame_;
    std::shared_ptr<VTVideoSource> videoSource_;
    std::shared_ptr<VTPlayerPlayback> playback_;
    std::shared_ptr<VTPlayerFullScreen> fullScreen_;
    std::shared_ptr<VTPlayerFloatingWindow> floatingWindow_;
    std::shared_ptr<VTGestureButton> vtGestureButton_;
    std::shared_ptr<VTPlayerGestures> gestures_;
    std::shared_ptr<VTPlayerControlBar> bottomMenuView_;
    std::shared_ptr<ui::ActivityIndicatorView> loadingView_;
};

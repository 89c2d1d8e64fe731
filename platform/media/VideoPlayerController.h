#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/PlayerVideoItem.h"
#include "platform/ui/Geometry.h"

namespace ui {
class View;
enum class Orientation;
}

namespace media {

class Player;
class PlayerItem;
class VideoPlayerView;

// A player with its own control bar that a screen shows inside one of its views.
//
//   auto player = VideoPlayerController::initWithFrame({0, 0, W, H * 260 / 667});
//   player->onGoBack = [weakPage] { ... };
//   player->showInView(page->view());
//   player->playVideoItem(item);
//
// Modes: inline (the frame given at creation, or the one set later) and full screen (the
// window's bounds, in landscape, status bar hidden). The bar holds, left to right: back,
// play/pause, the position slider over the buffered progress, elapsed/total time, the screen
// lock and the full-screen/shrink button; the title line shows the item's title. A tap on the
// video shows or hides the bars. An item that cannot be played says so in the player's own
// area, "视频加载失败" over the black picture, inline and full screen alike, with the bars still
// usable; the next item takes the text away.
//
// Full screen is entered when the device turns to a landscape orientation, when the player shows
// itself on a device already held so, or when the user taps the full-screen button (which asks
// the device to turn), and left when the device turns back to portrait or the user taps shrink
// or back. In full screen the view covers the screen as it is, and again whenever the interface
// turns later (a screen that allows landscape only once it has appeared). While the screen lock
// is on and the view is in a window, device rotation is ignored, by the player and by the
// interface, which keeps its orientation; the player's own buttons still turn it. The lock is
// remembered in the standard user defaults under kScreenLockDefaultsKey (the number 1 or 0) and
// read when the controller is created.
//
// Seeking: dragging the slider seeks as it moves and releasing it seeks to where it stops; the
// picture and the time show the target as soon as the seek lands. At the end of the item the
// player stands there paused; play then starts again from the beginning, and a seek first
// plays on from where it landed.
//
// Events (no arguments, on the main loop): `onGoBack` when the back control is used inline,
// after playback stopped and the status bar was shown; `onWillEnterFullScreen` just before the
// view takes the whole screen; `onWillLeaveFullScreen` just before it returns inline;
// `onFailedToLoad` once per item that cannot be played (no address, one that is not http or
// https, an error reply, bytes that do not decode), after the spinner stopped.
class VideoPlayerController : public std::enable_shared_from_this<VideoPlayerController> {
  public:
    static constexpr const char* kScreenLockDefaultsKey = "VideoPlayerScreenLocked";

    static std::shared_ptr<VideoPlayerController> initWithFrame(const ui::Rect& frame);
    ~VideoPlayerController();

    std::function<void()> onGoBack;
    std::function<void()> onWillEnterFullScreen;
    std::function<void()> onWillLeaveFullScreen;
    std::function<void()> onFailedToLoad;

    // Adds the player's view to `view`, sets the light status-bar style, and goes full screen at
    // once when the device is already held in landscape (and the lock is off).
    void showInView(const std::shared_ptr<ui::View>& view);
    // Stops what was playing, loads the item's address and starts playing at once. The address
    // is a server's: only http and https are loaded (URLAsset::remoteAssetWithURL); any other,
    // a local file's included, fails to load.
    void playVideoItem(const PlayerVideoItem& item);
    // Stops playback and lets go of the player; the view stays where it is.
    void stop();

    std::shared_ptr<ui::View> view() const;
    const std::shared_ptr<Player>& player() const;
    const PlayerVideoItem& videoItem() const { return item_; }

    bool isFullScreen() const { return fullScreen_; }
    // What full screen returns to.
    ui::Rect inlineFrame() const { return inlineFrame_; }
    void setInlineFrame(const ui::Rect& frame);

    bool isScreenLocked() const { return screenLocked_; }
    void setScreenLocked(bool locked);

    // The bar's actions, as its buttons send them.
    void backAction();
    void playOrPauseAction();
    void fullScreenAction();
    void lockAction();

    explicit VideoPlayerController(const ui::Rect& frame);

  private:
    void setUp();
    void enterFullScreen();
    void leaveFullScreen();
    // Turns the device, or the screen to the device as it is, for the player's own buttons, past
    // its screen lock.
    void turnDevice(ui::Orientation orientation);
    void coverScreen();
    bool keepsInterfaceOrientation() const;
    void deviceOrientationDidChange();
    void seekToSlider();
    void itemDidPlayToEnd(const std::shared_ptr<PlayerItem>& item);
    bool standsAtEnd() const;
    void toggleBars();
    void showProgress();
    void showPlayState();
    void showLockState();

    ui::Rect inlineFrame_;
    PlayerVideoItem item_;
    std::shared_ptr<VideoPlayerView> view_;
    std::shared_ptr<void> timeObserver_;
    bool fullScreen_ = false;
    bool screenLocked_ = false;
    bool turningDevice_ = false;
    // The current item's failure was reported.
    bool failureReported_ = false;
};

}  // namespace media

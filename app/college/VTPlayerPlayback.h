#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/media/Player.h"
#include "platform/media/Time.h"

namespace media {
class DisplayLink;
class PlayerLayerView;
class URLAsset;
}  // namespace media

// The player of the video view's current item and the view's playing state: the play/pause
// toggle, seeks that play on, the return to the start at the end, the periodic observer, the
// watch for playback that stands still, and the pause while the application is inactive.
//
// The playing state is the view's intent: a pause while the application is inactive keeps it,
// so playback resumes on the return, and a slider drag pauses the player without leaving it.
// Only the end of this view's own item moves it back to the start. One periodic observer at a
// time, removed from the player that registered it. The player lives in the layer view, which
// shows its picture.
class VTPlayerPlayback : public std::enable_shared_from_this<VTPlayerPlayback> {
  public:
    static std::shared_ptr<VTPlayerPlayback> create(
        const std::weak_ptr<media::PlayerLayerView>& layer);
    ~VTPlayerPlayback();

    // What the video view shows of it.
    std::function<void()> onReadyToPlay;
    std::function<void(double fraction)> onBufferedChanged;
    // Every second of playback (and when it starts, stops or lands a seek), with the item's
    // whole seconds.
    std::function<void(double wholeSeconds)> onEverySecond;
    std::function<void(bool playing)> onPlayingChanged;
    // The end of the item, once the player is back at the start.
    std::function<void()> onReturnedToStart;
    // Each screen refresh: whether playback should move and its time stands still.
    std::function<void(bool standingStill)> onStandingStill;

    // A new item of `asset` in a new player; nothing plays until asked.
    void playItemOfAsset(const std::shared_ptr<media::URLAsset>& asset);
    // The item and the player go, with everything that observes them.
    void unload();
    // Watches for playback that stands still on every screen refresh from now on.
    void startDisplayLink();

    // Pauses when playing and leaves the playing state.
    void stopPlaying();
    // Plays or pauses, as the play/pause button does; true when it has just paused.
    bool togglePlayOrPause();
    // Holds the picture still while the position is being chosen; the playing state stays.
    void pausePlayer();
    // Seeks there and, once the seek lands, plays and enters the playing state.
    void seekThenPlay(media::Time time);
    void seekToSeconds(double seconds);

    bool isPlay() const { return isPlay_; }
    std::shared_ptr<media::Player> player() const;
    const std::shared_ptr<media::PlayerItem>& vtPlayerItem() const { return vtPlayerItem_; }
    double currentTime() const;
    double totalTime() const;
    // The player's time in whole seconds; 0 without a player.
    double currentWholeSeconds() const;
    // The item's duration when it can divide: finite and above 0.
    std::optional<double> knownDuration() const;
    double durationWholeSeconds() const;

  private:
    explicit VTPlayerPlayback(const std::weak_ptr<media::PlayerLayerView>& layer);
    void registerObservers();
    void observeItem();
    void forgetItem();
    void itemStatusChanged();
    void loadedTimeRangesChanged();
    void monitorPlaybackProgress();
    void stopMonitoring();
    void update();
    void setPlaying(bool playing);
    void playerItemDidPlayToEnd(const std::shared_ptr<media::PlayerItem>& item);
    void applicationWillResignActive();
    void applicationDidBecomeActive();

    std::weak_ptr<media::PlayerLayerView> layer_;
    std::shared_ptr<media::PlayerItem> vtPlayerItem_;
    bool isPlay_ = false;
    std::shared_ptr<media::DisplayLink> link_;
    // The player's time at the previous screen refresh, seconds.
    double lastTime_ = 0;
    // The periodic observer and the player it was registered on.
    media::Player::TimeObserverToken playbackTimeObserver_;
    std::weak_ptr<media::Player> observedPlayer_;
    std::shared_ptr<media::PlayerItem> observedItem_;
    // Owns the observations of items and notifications; released with the playback.
    std::shared_ptr<int> observationOwner_ = std::make_shared<int>();
};

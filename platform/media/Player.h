#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/media/PlayerItem.h"
#include "platform/media/Time.h"

namespace media {

class AudioOutput;
class FrameTicker;

// Plays one item at a time on the main loop's clock. While the rate is not 0 the player moves
// its item's time forward on every frame tick (60 a second) by the clock's elapsed time × the
// rate and decodes the picture for that time; it never moves past the bytes that have arrived
// (it stalls there, and its time stands still until they come) nor past the end, where it
// pauses and posts kPlayerItemDidPlayToEndTimeNotification with the item. Audio is decoded as
// the time passes and played at the system volume where an audio device exists, else dropped.
//
// Periodic time observers: a block added with an interval runs on the main loop
//   - when playback starts (the rate turns from 0) and when it stops (pause, end of the item),
//   - each time the playing time passes a whole multiple of the interval,
//   - after every seek that lands.
// Never at registration. The token removes the block from the player that registered it; a
// token of another player is ignored.
class Player : public std::enable_shared_from_this<Player> {
  public:
    static std::shared_ptr<Player> playerWithPlayerItem(std::shared_ptr<PlayerItem> item);
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
    // The new item opens its asset at once; the rate is kept.
    void replaceCurrentItemWithPlayerItem(std::shared_ptr<PlayerItem> item);

    void play() { setRate(1); }
    void pause() { setRate(0); }
    double rate() const { return rate_; }
    void setRate(double rate);

    // The current item's time; zero without an item.
    Time currentTime() const;

    // Frame-accurate: the picture shown afterwards is the last one whose time is at or before
    // `time` (clamped to the item). The completion runs on the main loop, with true when the
    // seek landed and false when a later seek replaced it (or the item changed first). A seek
    // into bytes that have not arrived yet lands when they come.
    void seekToTime(Time time, std::function<void(bool finished)> completion = nullptr);

    using TimeObserverToken = std::shared_ptr<void>;
    TimeObserverToken addPeriodicTimeObserverForInterval(Time interval,
                                                         std::function<void(Time)> block);
    void removeTimeObserver(const TimeObserverToken& token);
    size_t timeObserverCountForTesting() const { return timeObservers_.size(); }
    // Whether the player has asked for an audio output (it does when playback first starts).
    bool hasAudioOutputForTesting() const { return audio_ != nullptr; }

    // This player's own loudness, 0…1, on top of the system volume.
    double volume() const { return volume_; }
    void setVolume(double volume);

  private:
    struct TimeObserver;
    struct PendingSeek;

    void tick(double frameTime);
    void startTicking();
    void stopTicking();
    void notifyTimeObservers();
    void finishPendingSeek(bool finished);
    void itemProgressed();
    void reachedEnd();
    void connectAudio();

    std::shared_ptr<PlayerItem> item_;
    double rate_ = 0;
    double volume_ = 1;
    double lastTickClock_ = 0;
    std::shared_ptr<FrameTicker> ticker_;
    std::vector<std::shared_ptr<TimeObserver>> timeObservers_;
    std::shared_ptr<PendingSeek> pendingSeek_;
    std::unique_ptr<AudioOutput> audio_;
};

}  // namespace media

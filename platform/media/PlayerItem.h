#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Time.h"

typedef struct _cairo_surface cairo_surface_t;

namespace media {

class Decoder;
class URLAsset;

enum class PlayerItemStatus { Unknown, ReadyToPlay, Failed };

// Posted on the main loop with the item as the notification's object (a
// std::shared_ptr<PlayerItem>) when an item played to its end.
inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification =
    "AVPlayerItemDidPlayToEndTimeNotification";

// One decoded picture: BGRA pixels in a Cairo image surface, and its presentation time.
struct VideoFrame {
    std::shared_ptr<cairo_surface_t> surface;
    double seconds = 0;
    int width = 0;
    int height = 0;
};

// The playback state of one asset: its status, duration, the time ranges whose bytes have all
// arrived, the current time and the picture at that time. An item opens its asset when a player
// takes it. Everything runs on the main loop.
//
// Key paths that can be observed: "status", "loadedTimeRanges", "duration". An observer is held
// weakly through its owner and is called on the main loop after the value changed.
class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
  public:
    static std::shared_ptr<PlayerItem> playerItemWithAsset(const std::shared_ptr<URLAsset>& asset);
    ~PlayerItem();

    const std::shared_ptr<URLAsset>& asset() const { return asset_; }
    PlayerItemStatus status() const { return status_; }
    // Indefinite until the item is ready.
    Time duration() const { return duration_; }
    // The ranges around the current time whose bytes have arrived; empty before that.
    const std::vector<TimeRange>& loadedTimeRanges() const { return loadedTimeRanges_; }
    Time currentTime() const;
    // The picture at the current time; null before the first one was decoded.
    const std::shared_ptr<VideoFrame>& currentFrame() const { return currentFrame_; }
    // The video's size in pixels, 0 × 0 until known.
    int presentationWidth() const;
    int presentationHeight() const;

    using Observer = std::function<void()>;
    void addObserver(const std::shared_ptr<void>& owner, const std::string& keyPath,
                     Observer observer);
    void removeObserver(const void* owner, const std::string& keyPath);
    size_t observerCountForTesting() const { return observers_.size(); }

    explicit PlayerItem(std::shared_ptr<URLAsset> asset);

  private:
    friend class Player;
    struct Observation {
        std::weak_ptr<void> owner;
        const void* ownerAddress;
        std::string keyPath;
        std::shared_ptr<Observer> observer;
    };

    // For the player that takes the item.
    void open();
    // Decodes forward to `seconds`, never past the bytes that are here nor the end; the time
    // reached.
    double advanceTo(double seconds);
    // Whether the seek landed now; otherwise it lands when the bytes come.
    bool seekTo(double seconds);
    bool hasPendingSeek() const { return pendingSeek_.has_value(); }
    // Where decoded sound goes; unset, the decoder does not convert it at all.
    void setOnAudio(std::function<void(const int16_t*, size_t)> onAudio);
    double currentSeconds() const { return currentSeconds_; }

    void tryOpen();
    void bytesArrived();
    void retryPending();
    void setStatus(PlayerItemStatus status);
    void updateLoadedTimeRanges();
    void notify(const std::string& keyPath);

    std::shared_ptr<URLAsset> asset_;
    std::unique_ptr<Decoder> decoder_;
    PlayerItemStatus status_ = PlayerItemStatus::Unknown;
    Time duration_ = Time::indefinite();
    std::vector<TimeRange> loadedTimeRanges_;
    double currentSeconds_ = 0;
    std::shared_ptr<VideoFrame> currentFrame_;
    std::vector<Observation> observers_;
    bool opened_ = false;
    bool retryPosted_ = false;
    std::optional<double> pendingSeek_;
    // The player's: the item got further (ready, a seek landed, bytes came).
    std::function<void()> onProgress_;
    std::function<void(const int16_t*, size_t)> onAudio_;
};

}  // namespace media

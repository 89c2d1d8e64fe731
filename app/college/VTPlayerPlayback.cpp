/*
 * Owns the video's player item and drives its player, which lives on the player layer view, and
 * reports through on callbacks. playItemOfAsset makes the item and the player and observes the
 * item's status and loaded ranges. A ready status reports onReadyToPlay and starts a one-second
 * time observer; loaded ranges report the buffered share; the item's end seeks back to the start.
 * isPlay_ holds whether the view means to play, and only setPlaying changes it; the resign- and
 * become-active handlers pause and resume by it. A display link, when started, reports whether
 * playback stands still. The notification, observation and seek callbacks hold this object weakly.
 */
#include "app/college/VTPlayerPlayback.h"

#include <cmath>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/media/DisplayLink.h"
#include "platform/media/PlayerLayerView.h"
#include "platform/media/UrlAsset.h"

namespace {

// The whole seconds of a time; 0 when its scale is 0.
double wholeSeconds(media::Time time) {
    return static_cast<double>(time.wholeSeconds());
}

// A duration usable as a divisor: finite and above 0.
std::optional<double> knownDurationOf(const std::shared_ptr<media::PlayerItem>& item) {
    if (!item) return std::nullopt;
    const double seconds = item->duration().seconds();
    if (!std::isfinite(seconds) || seconds <= 0) return std::nullopt;
    return seconds;
}

void report(const std::function<void()>& handler) {
    if (handler) handler();
}

}  // namespace

std::shared_ptr<VTPlayerPlayback> VTPlayerPlayback::create(
    const std::weak_ptr<media::PlayerLayerView>& layer) {
    // The constructor is private. The observers are registered once the object has an owner, so
    // weak_from_this is not empty.
    std::shared_ptr<VTPlayerPlayback> playback(new VTPlayerPlayback(layer));
    playback->registerObservers();
    return playback;
}

VTPlayerPlayback::VTPlayerPlayback(const std::weak_ptr<media::PlayerLayerView>& layer)
    : layer_(layer) {}

// Here the weak pointers in the callbacks no longer lock, so forgetItem and invalidating the link
// only undo registrations.
VTPlayerPlayback::~VTPlayerPlayback() {
    forgetItem();
    if (link_) link_->invalidate();
}

void VTPlayerPlayback::registerObservers() {
    auto& center = ns::NotificationCenter::defaultCenter();
    std::weak_ptr<VTPlayerPlayback> weak = weak_from_this();
    center.addObserver(observationOwner_, media::kPlayerItemDidPlayToEndTimeNotification,
                       [weak](const ns::Notification& note) {
                           auto self = weak.lock();
                           // The pointer form of any_cast gives null when the notification's
                           // object is not a player item, and such notifications are ignored.
                           auto item =
                               std::any_cast<std::shared_ptr<media::PlayerItem>>(&note.object);
                           if (self && item) self->playerItemDidPlayToEnd(*item);
                       });
    center.addObserver(observationOwner_, "UIApplicationWillResignActiveNotification",
                       [weak](const ns::Notification&) {
                           if (auto self = weak.lock()) self->applicationWillResignActive();
                       });
    center.addObserver(observationOwner_, "UIApplicationDidBecomeActiveNotification",
                       [weak](const ns::Notification&) {
                           if (auto self = weak.lock()) self->applicationDidBecomeActive();
                       });
}

std::shared_ptr<media::Player> VTPlayerPlayback::player() const {
    auto layer = layer_.lock();
    // There is no player of its own. With the layer view gone, every player call here finds
    // nothing.
    return layer ? layer->player() : nullptr;
}

// ---- The item

void VTPlayerPlayback::playItemOfAsset(const std::shared_ptr<media::URLAsset>& asset) {
    auto layer = layer_.lock();
    if (!layer) return;
    // The item is stored before the player is made from it and before observeItem, which observes
    // vtPlayerItem_.
    vtPlayerItem_ = media::PlayerItem::playerItemWithAsset(asset);
    layer->setPlayer(media::Player::playerWithPlayerItem(vtPlayerItem_));
    observeItem();
}

void VTPlayerPlayback::unload() {
    forgetItem();
    if (auto layer = layer_.lock()) layer->setPlayer(nullptr);
}

void VTPlayerPlayback::observeItem() {
    std::weak_ptr<VTPlayerPlayback> weak = weak_from_this();
    // forgetItem later removes the observations from observedItem_, the item they were added to,
    // and then clears it.
    observedItem_ = vtPlayerItem_;
    vtPlayerItem_->addObserver(observationOwner_, "status", [weak] {
        if (auto self = weak.lock()) self->itemStatusChanged();
    });
    vtPlayerItem_->addObserver(observationOwner_, "loadedTimeRanges", [weak] {
        if (auto self = weak.lock()) self->loadedTimeRangesChanged();
    });
}

void VTPlayerPlayback::forgetItem() {
    // Observations and the periodic observer go before their item and player do.
    if (observedItem_) {
        observedItem_->removeObserver(observationOwner_.get(), "status");
        observedItem_->removeObserver(observationOwner_.get(), "loadedTimeRanges");
        observedItem_.reset();
    }
    stopMonitoring();
}

void VTPlayerPlayback::itemStatusChanged() {
    // Reads the status of vtPlayerItem_; Unknown and Failed only log.
    switch (vtPlayerItem_->status()) {
        case media::PlayerItemStatus::ReadyToPlay:
            ns::log("播放成功");
            // The total time is shown before the first second is.
            report(onReadyToPlay);
            monitorPlaybackProgress();
            break;
        case media::PlayerItemStatus::Unknown:
            ns::log("播放未知");
            break;
        case media::PlayerItemStatus::Failed:
            ns::log("播放失败");
            break;
    }
}

void VTPlayerPlayback::loadedTimeRangesChanged() {
    auto current = player();
    auto item = current ? current->currentItem() : nullptr;
    if (!item) return;
    double available = 0;
    // Only the first loaded range counts: with it ending at 30 seconds of a 120-second item, the
    // bar gets 0.25. With no ranges the share is 0.
    if (!item->loadedTimeRanges().empty()) available = item->loadedTimeRanges()[0].endSeconds();
    // Nothing to show against a duration that is not known yet.
    if (auto duration = knownDurationOf(item); duration && onBufferedChanged) {
        onBufferedChanged(available / *duration);
    }
}

// ---- Watching playback

void VTPlayerPlayback::monitorPlaybackProgress() {
    auto current = player();
    if (!current) return;
    // One observer per player: a second ready status or a return to the foreground does not
    // add another.
    if (playbackTimeObserver_ && observedPlayer_.lock() == current) return;
    stopMonitoring();
    std::weak_ptr<VTPlayerPlayback> weak = weak_from_this();
    playbackTimeObserver_ =
        current->addPeriodicTimeObserverForInterval(media::Time::make(1, 1), [weak](media::Time) {
            auto self = weak.lock();
            if (!self || !self->vtPlayerItem_ || !self->onEverySecond) return;
            self->onEverySecond(wholeSeconds(self->vtPlayerItem_->currentTime()));
        });
    observedPlayer_ = current;
}

void VTPlayerPlayback::stopMonitoring() {
    // Removed from the player that registered it, not from whichever player is current.
    if (auto registered = observedPlayer_.lock())
        registered->removeTimeObserver(playbackTimeObserver_);
    playbackTimeObserver_.reset();
    observedPlayer_.reset();
}

void VTPlayerPlayback::startDisplayLink() {
    // The link targets a shared pointer to this object and runs update from the main run loop.
    link_ =
        media::DisplayLink::displayLinkWithTarget(shared_from_this(), &VTPlayerPlayback::update);
    link_->addToRunLoop(ns::RunLoop::main());
}

void VTPlayerPlayback::update() {
    auto current = player();
    if (!current) return;
    const double now = current->currentTime().seconds();
    bool standingStill = false;
    // The time is compared with the one seen at the previous update. A change means playback
    // moves. No change while isPlay_ counts as standing still; paused with no change,
    // standingStill stays false.
    if (now != lastTime_) {
        // A player that stalled for bytes is told again to go on.
        if (isPlay_) current->play();
        lastTime_ = now;
    } else if (isPlay_) {
        standingStill = true;
        lastTime_ = now;
    }
    // Called on every update, with false as well as true.
    if (onStandingStill) onStandingStill(standingStill);
}

// ---- Playing and seeking

void VTPlayerPlayback::setPlaying(bool playing) {
    // onPlayingChanged follows every setting of the flag, even when the value is the same.
    isPlay_ = playing;
    if (onPlayingChanged) onPlayingChanged(playing);
}

void VTPlayerPlayback::stopPlaying() {
    // Does nothing when not playing, so onPlayingChanged is not called again.
    if (!isPlay_) return;
    if (auto current = player()) current->pause();
    setPlaying(false);
}

// Returns true when it paused and false when it started; the flag changes even without a player.
bool VTPlayerPlayback::togglePlayOrPause() {
    auto current = player();
    if (isPlay_) {
        if (current) current->pause();
        setPlaying(false);
        return true;
    }
    if (current) current->play();
    setPlaying(true);
    return false;
}

// Pauses without touching isPlay_, so the flag still says to play and applicationDidBecomeActive
// resumes.
void VTPlayerPlayback::pausePlayer() {
    if (auto current = player()) current->pause();
}

void VTPlayerPlayback::seekThenPlay(media::Time time) {
    auto current = player();
    if (!current) return;
    std::weak_ptr<VTPlayerPlayback> weak = weak_from_this();
    // The finished flag is ignored: play starts when the seek calls back, on whichever player is
    // current then.
    current->seekToTime(time, [weak](bool) {
        auto self = weak.lock();
        auto landed = self ? self->player() : nullptr;
        if (!landed) return;
        landed->play();
        self->setPlaying(true);
    });
}

// Seeks without touching the play state, so a paused player stays paused.
void VTPlayerPlayback::seekToSeconds(double seconds) {
    if (auto current = player()) current->seekToTime(media::Time::withSeconds(seconds));
}

void VTPlayerPlayback::playerItemDidPlayToEnd(const std::shared_ptr<media::PlayerItem>& item) {
    auto current = player();
    // Another player's item ending is none of this view's business.
    if (!item || item != vtPlayerItem_ || !current) return;
    std::weak_ptr<VTPlayerPlayback> weak = weak_from_this();
    // onReturnedToStart runs before setPlaying(false), while isPlay_ still holds its old value.
    current->seekToTime(media::Time::zero(), [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        report(self->onReturnedToStart);
        self->setPlaying(false);
    });
}

double VTPlayerPlayback::currentTime() const {
    auto current = player();
    return current ? current->currentTime().seconds() : 0;
}

// Unlike knownDuration, this is not checked for being finite or above 0.
double VTPlayerPlayback::totalTime() const {
    return vtPlayerItem_ ? vtPlayerItem_->duration().seconds() : 0;
}

double VTPlayerPlayback::currentWholeSeconds() const {
    auto current = player();
    return current ? wholeSeconds(current->currentTime()) : 0;
}

std::optional<double> VTPlayerPlayback::knownDuration() const {
    return knownDurationOf(vtPlayerItem_);
}

double VTPlayerPlayback::durationWholeSeconds() const {
    return vtPlayerItem_ ? wholeSeconds(vtPlayerItem_->duration()) : 0;
}

// ---- Application state

void VTPlayerPlayback::applicationWillResignActive() {
    // Only a view that means to play is paused; isPlay_ stays set for applicationDidBecomeActive.
    if (!isPlay_) return;
    pausePlayer();
    stopMonitoring();
}

void VTPlayerPlayback::applicationDidBecomeActive() {
    auto current = player();
    // The time observer removed on resigning is added again here.
    if (!isPlay_ || !current) return;
    current->play();
    monitorPlaybackProgress();
}

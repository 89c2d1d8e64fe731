/*
 * Moves one PlayerItem forward in time: a non-zero rate starts a FrameTicker whose ticks call
 * tick, which advances the item by the elapsed clock time times the rate, fires the periodic
 * observers whose interval boundary was crossed and stops the player at the end. A seek is held as
 * a single PendingSeek that finishes either at once or when the item reports progress through
 * onProgress_, and its completion is posted to the main loop. Sound from the item goes to an
 * AudioOutput made on the first start. The callbacks given to the item and the ticker capture weak
 * pointers, so the player must be owned by a shared_ptr.
 */
#include "platform/media/Player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/FrameTicker.h"
#include "platform/ui/Application.h"

namespace media {

namespace {
constexpr double kEpsilon = 1e-6;
}

// interval is in seconds and is positive once addPeriodicTimeObserverForInterval has stored it.
struct Player::TimeObserver {
    double interval;
    std::function<void(Time)> block;
};

struct Player::PendingSeek {
    std::function<void(bool)> completion;
};

std::shared_ptr<Player> Player::playerWithPlayerItem(std::shared_ptr<PlayerItem> item) {
    auto player = std::make_shared<Player>();
    player->replaceCurrentItemWithPlayerItem(std::move(item));
    return player;
}

Player::Player() = default;

// The item may outlive the player, so the callbacks pointing at the player are cleared here.
Player::~Player() {
    if (ticker_) ticker_->stop();
    if (item_) {
        item_->onProgress_ = nullptr;
        item_->setOnAudio(nullptr);
    }
    // A seek still waiting is told it did not land.
    if (pendingSeek_ && pendingSeek_->completion)
        ns::RunLoop::main().post([done = std::move(pendingSeek_->completion)] { done(false); });
}

void Player::replaceCurrentItemWithPlayerItem(std::shared_ptr<PlayerItem> item) {
    // Passing the current item again does nothing, so the item is not reopened and a pending seek
    // survives.
    if (item == item_) return;
    // A seek on the old item completes with false before the item changes.
    if (pendingSeek_) finishPendingSeek(false);
    if (item_) {
        item_->onProgress_ = nullptr;
        item_->setOnAudio(nullptr);
    }
    item_ = std::move(item);
    // Sound buffered from the old item is dropped.
    if (audio_) audio_->clear();
    if (!item_) return;
    std::weak_ptr<Player> weak = weak_from_this();
    item_->onProgress_ = [weak] {
        if (auto self = weak.lock()) self->itemProgressed();
    };
    connectAudio();
    item_->open();
}

void Player::connectAudio() {
    if (!item_) return;
    // Without a device nothing would hear the sound, so the item does not even resample it.
    if (!audio_ || !audio_->hasDevice()) {
        item_->setOnAudio(nullptr);
        return;
    }
    std::weak_ptr<Player> weak = weak_from_this();
    // The volume is read for every chunk, so setVolume and system volume changes apply from the
    // next chunk played.
    item_->setOnAudio([weak](const int16_t* samples, size_t frames) {
        auto self = weak.lock();
        if (!self || !self->audio_) return;
        self->audio_->play(samples, frames,
                           ui::Application::shared().systemVolume() * self->volume_);
    });
}

void Player::setRate(double rate) {
    // NaN and the current rate are ignored; going from one non-zero rate to another (1 to 2) only
    // changes the step of later ticks and notifies no observers.
    if (std::isnan(rate) || rate == rate_) return;
    const bool starting = rate_ == 0;
    rate_ = rate;
    if (rate_ != 0 && starting) {
        // The output is asked for once, when playback first starts; where devices are not
        // allowed (tests, headless runs) or none opens, the sound is never decoded.
        if (!audio_) {
            audio_ = std::make_unique<AudioOutput>();
            connectAudio();
        }
        audio_->setPaused(false);
        startTicking();
        notifyTimeObservers();
    } else if (rate_ == 0) {
        stopTicking();
        if (audio_) audio_->setPaused(true);
        notifyTimeObservers();
    }
}

void Player::setVolume(double volume) {
    if (!std::isnan(volume)) volume_ = std::clamp(volume, 0.0, 1.0);
}

Time Player::currentTime() const {
    return item_ ? item_->currentTime() : Time::zero();
}

void Player::startTicking() {
    // Restarting the clock keeps the time spent paused from counting as elapsed on the first tick.
    lastTickClock_ = ns::RunLoop::main().now();
    if (ticker_) return;
    std::weak_ptr<Player> weak = weak_from_this();
    ticker_ = std::make_shared<FrameTicker>([weak](double frameTime) {
        if (auto self = weak.lock()) self->tick(frameTime);
    });
    ticker_->start();
}

void Player::stopTicking() {
    if (ticker_) ticker_->stop();
    ticker_.reset();
}

void Player::tick(double frameTime) {
    // A clock running backwards counts as no time. Example: at rate 2, ticks 1/60 s apart advance
    // the item by 1/30 s.
    const double elapsed = std::max(0.0, frameTime - lastTickClock_);
    lastTickClock_ = frameTime;
    if (!item_ || rate_ == 0 || item_->status() != PlayerItemStatus::ReadyToPlay ||
        item_->hasPendingSeek())
        return;
    // Keeps the player alive while observer blocks run, in case one drops the last reference to
    // it.
    auto self = shared_from_this();
    const double before = item_->currentSeconds();
    const double reached = item_->advanceTo(before + elapsed * rate_);
    // The copy lets a block add or remove observers during the loop. A block fires when a multiple
    // of its interval is crossed: with interval 1, before 0.98 and reached 1.01 the floors are 0
    // and 1, so it fires once; kEpsilon keeps a time a hair below a boundary from landing on the
    // wrong side of it.
    for (const auto& observer : std::vector(timeObservers_)) {
        if (std::floor(reached / observer->interval + kEpsilon) >
            std::floor(before / observer->interval + kEpsilon))
            observer->block(currentTime());
    }
    const double total = item_->duration().seconds();
    // The end is judged from the time actually reached, which the item already clamps to the
    // duration.
    if (std::isfinite(total) && reached >= total - kEpsilon) reachedEnd();
}

void Player::reachedEnd() {
    // The item is captured now, so the notification carries the item that ended even if it is
    // replaced before the post runs.
    auto item = item_;
    setRate(0);
    ns::RunLoop::main().post([item] {
        ns::NotificationCenter::defaultCenter().postNotificationName(
            kPlayerItemDidPlayToEndTimeNotification, item);
    });
}

void Player::seekToTime(Time time, std::function<void(bool)> completion) {
    // Only one seek is outstanding at a time; the earlier one completes with false.
    if (pendingSeek_) finishPendingSeek(false);
    pendingSeek_ = std::make_shared<PendingSeek>(PendingSeek{std::move(completion)});
    if (!item_) {
        finishPendingSeek(false);
        return;
    }
    if (audio_) audio_->clear();
    // When the item cannot land the seek yet, itemProgressed finishes it later.
    if (item_->seekTo(time.seconds())) finishPendingSeek(true);
}

void Player::finishPendingSeek(bool finished) {
    // pendingSeek_ is cleared before the observers run, so a seek started from an observer block
    // is kept.
    auto seek = std::move(pendingSeek_);
    pendingSeek_.reset();
    if (!seek) return;
    // The time spent waiting for the seek does not count as elapsed playback on the next tick.
    lastTickClock_ = ns::RunLoop::main().now();
    if (seek->completion) {
        ns::RunLoop::main().post([done = std::move(seek->completion), finished] { done(finished); });
    }
    if (finished) notifyTimeObservers();
}

void Player::itemProgressed() {
    // Runs after each retry pass of the item: the seek lands once the item is ready and holds no
    // seek of its own, and fails if the item failed.
    if (pendingSeek_ && item_ && item_->status() == PlayerItemStatus::ReadyToPlay &&
        !item_->hasPendingSeek())
        finishPendingSeek(true);
    if (pendingSeek_ && item_ && item_->status() == PlayerItemStatus::Failed)
        finishPendingSeek(false);
}

Player::TimeObserverToken Player::addPeriodicTimeObserverForInterval(
    Time interval, std::function<void(Time)> block) {
    double seconds = interval.seconds();
    // Zero, negative and NaN intervals become one second.
    if (!(seconds > 0)) seconds = 1;
    auto observer = std::make_shared<TimeObserver>(TimeObserver{seconds, std::move(block)});
    timeObservers_.push_back(observer);
    return observer;
}

void Player::removeTimeObserver(const TimeObserverToken& token) {
    // Matching is by address, so a token from another player removes nothing.
    std::erase_if(timeObservers_, [&](const std::shared_ptr<TimeObserver>& observer) {
        return observer.get() == token.get();
    });
}

void Player::notifyTimeObservers() {
    if (timeObservers_.empty()) return;
    auto self = shared_from_this();
    const Time now = currentTime();
    for (const auto& observer : std::vector(timeObservers_))
        observer->block(now);
}

}  // namespace media

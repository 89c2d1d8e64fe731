/*
 * Holds the playback state of one asset and turns arriving bytes into progress: open makes the
 * Decoder and hooks the asset's byte store, so each change schedules one retryPending pass on the
 * main loop. That pass finishes opening, retries a waiting seek or decodes the first picture, then
 * refreshes the loaded range and calls the player's onProgress_. The player moves time through
 * advanceTo and seekTo; a seek that cannot land is kept in pendingSeek_ and replayed when the item
 * becomes ready or its bytes come. Value changes reach key-path observers through notify.
 */
#include "platform/media/PlayerItem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/media/ByteStore.h"
#include "platform/media/Decoder.h"
#include "platform/media/UrlAsset.h"

namespace media {

std::shared_ptr<PlayerItem> PlayerItem::playerItemWithAsset(const std::shared_ptr<URLAsset>& asset) {
    return std::make_shared<PlayerItem>(asset);
}

PlayerItem::PlayerItem(std::shared_ptr<URLAsset> asset) : asset_(std::move(asset)) {}

PlayerItem::~PlayerItem() {
    // onChange is installed only by open, which is also the only place decoder_ is made.
    if (decoder_ && asset_) asset_->bytes()->onChange = nullptr;
}

Time PlayerItem::currentTime() const {
    return Time::withSeconds(currentSeconds_);
}

int PlayerItem::presentationWidth() const {
    return decoder_ ? decoder_->width() : 0;
}

int PlayerItem::presentationHeight() const {
    return decoder_ ? decoder_->height() : 0;
}

void PlayerItem::addObserver(const std::shared_ptr<void>& owner, const std::string& keyPath,
                             Observer observer) {
    observers_.push_back(
        {owner, owner.get(), keyPath, std::make_shared<Observer>(std::move(observer))});
}

void PlayerItem::removeObserver(const void* owner, const std::string& keyPath) {
    std::erase_if(observers_, [&](const Observation& o) {
        return o.ownerAddress == owner && o.keyPath == keyPath;
    });
}

void PlayerItem::notify(const std::string& keyPath) {
    // Keeps the item alive while observers run; entries whose owner has gone are dropped first.
    auto self = shared_from_this();
    std::erase_if(observers_, [](const Observation& o) { return o.owner.expired(); });
    // Matching observers are collected first, so an observer may add or remove observations while
    // the round runs.
    std::vector<std::pair<std::weak_ptr<void>, std::shared_ptr<Observer>>> matching;
    for (const auto& o : observers_) {
        if (o.keyPath == keyPath) matching.emplace_back(o.owner, o.observer);
    }
    for (const auto& [owner, observer] : matching) {
        // An observer removed by an earlier one in this round is not called.
        const bool stillThere = std::any_of(observers_.begin(), observers_.end(),
                                            [&](const Observation& o) { return o.observer == observer; });
        if (stillThere && !owner.expired()) (*observer)();
    }
}

void PlayerItem::open() {
    // Each player that takes the item calls open; only the first call acts.
    if (opened_) return;
    opened_ = true;
    const auto& bytes = asset_->bytes();
    decoder_ = std::make_unique<Decoder>(bytes);
    // A sound callback set before opening is passed on to the decoder.
    decoder_->onAudio = onAudio_;
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    bytes->onChange = [weak] {
        if (auto self = weak.lock()) self->bytesArrived();
    };
    bytes->start();
    // Opening is asynchronous, as on the platform: observers added right after the player was
    // made still see the status change.
    bytesArrived();
}

void PlayerItem::setOnAudio(std::function<void(const int16_t*, size_t)> onAudio) {
    onAudio_ = std::move(onAudio);
    if (decoder_) decoder_->onAudio = onAudio_;
}

void PlayerItem::bytesArrived() {
    // Many answers may come in one pass; the item looks once, after them, from the main loop.
    if (retryPosted_) return;
    // The flag is cleared inside the posted task before the retry, so bytes arriving during the
    // retry schedule a new pass.
    retryPosted_ = true;
    ns::RunLoop::main().post([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->retryPosted_ = false;
            self->retryPending();
        }
    });
}

void PlayerItem::tryOpen() {
    switch (decoder_->open()) {
        case Decoder::Result::Ok:
            duration_ = decoder_->duration();
            // The picture at time 0 is decoded before ready is announced, so status observers find
            // currentFrame set when the bytes allowed it.
            if (decoder_->decodeTo(0) != Decoder::Result::Failed && decoder_->frame())
                currentFrame_ = decoder_->frame();
            setStatus(PlayerItemStatus::ReadyToPlay);
            break;
        // Still short of bytes: the item stays Unknown and tries again on the next pass.
        case Decoder::Result::NeedsData:
            break;
        case Decoder::Result::End:
        case Decoder::Result::Failed:
            setStatus(PlayerItemStatus::Failed);
            break;
    }
}

void PlayerItem::retryPending() {
    // Keeps the item alive while observers and onProgress_ run.
    auto self = shared_from_this();
    if (status_ == PlayerItemStatus::Failed) return;
    // Each branch retries only once the bytes the decoder last ran short of are here.
    if (status_ == PlayerItemStatus::Unknown) {
        if (decoder_->missingBytesArrived()) tryOpen();
    } else if (pendingSeek_ && decoder_->missingBytesArrived()) {
        seekTo(*pendingSeek_);
    } else if (!currentFrame_ && decoder_->missingBytesArrived()) {
        decoder_->decodeTo(currentSeconds_);
        if (decoder_->frame()) currentFrame_ = decoder_->frame();
    }
    if (status_ == PlayerItemStatus::ReadyToPlay) updateLoadedTimeRanges();
    if (onProgress_) onProgress_();
}

void PlayerItem::setStatus(PlayerItemStatus status) {
    if (status_ == status) return;
    status_ = status;
    if (status == PlayerItemStatus::ReadyToPlay) {
        // Duration observers run before status observers, and a waiting seek lands before them
        // too, so status observers see the duration and the seeked time.
        notify("duration");
        // A seek asked before the item was ready lands now.
        if (pendingSeek_) seekTo(*pendingSeek_);
    }
    notify("status");
    if (status == PlayerItemStatus::ReadyToPlay) updateLoadedTimeRanges();
}

void PlayerItem::updateLoadedTimeRanges() {
    if (!decoder_ || !decoder_->isOpen()) return;
    const TimeRange range = decoder_->loadedRangeAround(currentSeconds_);
    std::vector<TimeRange> ranges;
    if (range.duration.seconds() > 0) ranges.push_back(range);
    // Raw values are compared so that a range that did not change sends no notification on each
    // tick.
    const bool same =
        ranges.size() == loadedTimeRanges_.size() &&
        (ranges.empty() ||
         (ranges[0].start.value == loadedTimeRanges_[0].start.value &&
          ranges[0].duration.value == loadedTimeRanges_[0].duration.value));
    if (same) return;
    loadedTimeRanges_ = std::move(ranges);
    notify("loadedTimeRanges");
}

double PlayerItem::advanceTo(double seconds) {
    // While a seek waits, the time stays where it is.
    if (status_ != PlayerItemStatus::ReadyToPlay || pendingSeek_) return currentSeconds_;
    const double total = duration_.seconds();
    if (std::isfinite(total)) seconds = std::min(seconds, total);
    // Example: at 2.0 s, asked for 2.5 s with bytes playable until 2.3 s, the item decodes to 2.3
    // s.
    seconds = std::min(seconds, decoder_->playableUntil(currentSeconds_));
    // After running short of bytes, the decoder waits until those very bytes are here.
    if (seconds <= currentSeconds_ || !decoder_->missingBytesArrived()) return currentSeconds_;
    const Decoder::Result result = decoder_->decodeTo(seconds);
    if (decoder_->frame()) currentFrame_ = decoder_->frame();
    // Bytes the index promised were not enough after all: wait where the pictures end.
    if (result != Decoder::Result::NeedsData) currentSeconds_ = seconds;
    updateLoadedTimeRanges();
    return currentSeconds_;
}

bool PlayerItem::seekTo(double seconds) {
    const double total = duration_.seconds();
    // NaN and negative times become 0, and times past a finite duration become the duration, so a
    // seek to 99 s in a 60 s item lands at 60 s.
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    if (std::isfinite(total)) seconds = std::min(seconds, total);
    // Before the item is ready the seek is only remembered; setStatus replays it.
    if (status_ != PlayerItemStatus::ReadyToPlay) {
        pendingSeek_ = seconds;
        return false;
    }
    const Decoder::Result result = decoder_->seek(seconds);
    if (result == Decoder::Result::NeedsData) {
        // The latest target replaces any earlier one; retryPending replays it when the bytes come.
        pendingSeek_ = seconds;
        return false;
    }
    pendingSeek_.reset();
    if (decoder_->frame()) currentFrame_ = decoder_->frame();
    currentSeconds_ = seconds;
    updateLoadedTimeRanges();
    // A failed decode still counts as landed at the clamped time, so the player's completion gets
    // true.
    if (result == Decoder::Result::Failed) ns::log(ns::LogLevel::Warning, "media: seek failed");
    return true;
}

}  // namespace media

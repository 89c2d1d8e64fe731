/*
 * Drives the link from a frame ticker that holds it weakly. Each tick records the frame time and
 * calls the target, and a tick whose target is gone takes the link off the run loop.
 */
#include "platform/media/DisplayLink.h"

#include "platform/core/RunLoop.h"
#include "platform/media/FrameTicker.h"

namespace media {

DisplayLink::DisplayLink(std::function<bool()> tick) : tick_(std::move(tick)) {}

DisplayLink::~DisplayLink() = default;

void DisplayLink::addToRunLoop(ns::RunLoop&) {
    if (ticker_) return;
    std::weak_ptr<DisplayLink> weak = weak_from_this();
    ticker_ = std::make_shared<FrameTicker>([weak](double frameTime) {
        auto self = weak.lock();
        // A paused link skips the call and keeps its last timestamp.
        if (!self || self->paused_) return;
        self->timestamp_ = frameTime;
        if (!self->tick_()) self->invalidate();
    });
    ticker_->start();
}

void DisplayLink::invalidate() {
    if (ticker_) ticker_->stop();
    ticker_.reset();
}

}  // namespace media

#include "platform/media/DisplayLink.h"

#include "platform/core/RunLoop.h"

namespace media {

DisplayLink::DisplayLink(std::function<bool()> tick) : tick_(std::move(tick)) {}

DisplayLink::~DisplayLink() {
    if (timer_) timer_->invalidate();
}

void DisplayLink::addToRunLoop(ns::RunLoop&) {
    if (timer_) return;
    std::weak_ptr<DisplayLink> weak = weak_from_this();
    timer_ = ns::Timer::scheduledTimer(1 / kFramesPerSecond, true, [weak](ns::Timer&) {
        auto self = weak.lock();
        if (!self || self->paused_) return;
        self->timestamp_ = ns::RunLoop::main().now();
        if (!self->tick_()) self->invalidate();
    });
}

void DisplayLink::invalidate() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

}  // namespace media

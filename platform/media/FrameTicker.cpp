#include "platform/media/FrameTicker.h"

#include <algorithm>

#include "platform/core/RunLoop.h"

namespace media {

namespace {
// A tick comes this much early rather than a rounding error late.
constexpr double kEarly = 1e-9;
}

FrameTicker::FrameTicker(std::function<void(double)> tick) : tick_(std::move(tick)) {}

FrameTicker::~FrameTicker() {
    stop();
}

void FrameTicker::start() {
    if (timer_) return;
    start_ = ns::RunLoop::main().now();
    frame_ = 0;
    scheduleNext();
}

void FrameTicker::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void FrameTicker::scheduleNext() {
    ++frame_;
    const double due = start_ + frame_ / kFramesPerSecond;
    const double delay = std::max(0.0, due - kEarly - ns::RunLoop::main().now());
    std::weak_ptr<FrameTicker> weak = weak_from_this();
    timer_ = ns::RunLoop::main().performAfterDelay(delay, [weak, due] {
        auto self = weak.lock();
        if (!self || !self->timer_) return;
        self->scheduleNext();
        // The block may stop the ticker or release its owner.
        auto tick = self->tick_;
        tick(due);
    });
}

}  // namespace media

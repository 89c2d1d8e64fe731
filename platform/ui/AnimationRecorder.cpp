/*
 * Gives out the shared recorder and appends entries, erasing the oldest half once capacity is
 * reached.
 */
#include "platform/ui/AnimationRecorder.h"

#include "platform/core/StandIn.h"

namespace ui {

AnimationRecorder& AnimationRecorder::shared() {
    if (auto* standIn = ns::StandIn<AnimationRecorder>::current()) return *standIn;
    static AnimationRecorder recorder;
    return recorder;
}

void AnimationRecorder::record(Entry entry) {
    // At 4096 entries the oldest 2048 go, so the erase runs once per 2048 records.
    if (entries_.size() >= capacity()) {
        entries_.erase(entries_.begin(), entries_.begin() + capacity() / 2);
    }
    entries_.push_back(std::move(entry));
}

}  // namespace ui

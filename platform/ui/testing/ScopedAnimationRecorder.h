#pragma once

#include "platform/core/testing/ScopedStandIn.h"
#include "platform/ui/AnimationRecorder.h"

namespace ui::testing {

// An animation record of its own, empty at first, for as long as it lives.
class ScopedAnimationRecorder {
  public:
    ScopedAnimationRecorder()
        : recorder_(std::unique_ptr<AnimationRecorder>(new AnimationRecorder())) {}

  private:
    ns::testing::ScopedStandIn<AnimationRecorder> recorder_;
};

}  // namespace ui::testing

#pragma once

#include "platform/core/testing/ScopedStandIn.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Motion.h"

namespace ui::testing {

// An animation record of its own, empty at first, and a motion tracker of its own (nothing
// moving), for as long as it lives.
class ScopedAnimationRecorder {
  public:
    ScopedAnimationRecorder()
        : recorder_(std::unique_ptr<AnimationRecorder>(new AnimationRecorder())),
          motion_(std::unique_ptr<Motion>(new Motion())) {}

  private:
    ns::testing::ScopedStandIn<AnimationRecorder> recorder_;
    ns::testing::ScopedStandIn<Motion> motion_;
};

}  // namespace ui::testing

#pragma once

#include "platform/core/testing/ScopedStandIn.h"
#include "platform/ui/TouchDispatch.h"

namespace ui::testing {

// A touch router of its own, with no finger down, for as long as it lives; the gestures still
// under way are reset when it goes.
class ScopedTouchRouter {
  public:
    ScopedTouchRouter() : router_(std::unique_ptr<TouchRouter>(new TouchRouter())) {}
    ~ScopedTouchRouter() { router_.get().reset(); }
    ScopedTouchRouter(const ScopedTouchRouter&) = delete;
    ScopedTouchRouter& operator=(const ScopedTouchRouter&) = delete;

  private:
    ns::testing::ScopedStandIn<TouchRouter> router_;
};

}  // namespace ui::testing

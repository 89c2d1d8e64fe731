#pragma once

#include "platform/core/testing/ScopedStandIn.h"
#include "platform/ui/Screen.h"

namespace ui::testing {

// A screen of its own, `size` points at 2 pixels a point, in portrait, for as long as it lives.
class ScopedScreen {
  public:
    explicit ScopedScreen(Size size) : screen_(std::unique_ptr<Screen>(new Screen())) {
        screen_.get().setBounds({0, 0, size.width, size.height});
        screen_.get().setScale(2);
    }

  private:
    ns::testing::ScopedStandIn<Screen> screen_;
};

}  // namespace ui::testing

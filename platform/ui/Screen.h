#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

namespace testing {
class ScopedScreen;
}

// The device's screen: 375 × 667 points at 2 pixels per point unless a test or the application
// (turning the device) sets another.
class Screen {
  public:
    static Screen& main();

    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds) { bounds_ = bounds; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

  private:
    friend class testing::ScopedScreen;
    Screen() = default;

    Rect bounds_{0, 0, 375, 667};
    double scale_ = 2;
};

}  // namespace ui

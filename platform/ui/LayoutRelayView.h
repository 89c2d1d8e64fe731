#pragma once

#include <functional>
#include <utility>

#include "platform/ui/View.h"

namespace ui {

// A view that hands its layout to whoever placed its subviews in code (a controller that keeps
// its view's parts placed when the window changes size). The hand-over should hold its owner
// weakly: the view lives in the owner.
class LayoutRelayView : public View {
  public:
    LayoutRelayView(const Rect& frame, std::function<void()> layout)
        : View(frame), layout_(std::move(layout)) {}

    void layoutSubviews() override {
        View::layoutSubviews();
        if (layout_) layout_();
    }

  private:
    std::function<void()> layout_;
};

}  // namespace ui

/*
 * Shared helpers for desktop input tests: a view that records every touch delivered to it, and a
 * builder for a shown key window the size of a 375 × 667 screen. A test adds a full-size TouchLog
 * to that window, feeds input, then compares the log's entries with the phases, clock times and
 * window points it expects.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace desktop::testing {

// A view that keeps every touch it receives: phase, clock time and place in the window.
class TouchLog : public ui::View {
  public:
    // One recorded touch; the defaulted equality lets whole vectors of entries be compared with
    // EXPECT_EQ, with timestamps compared exactly.
    struct Entry {
        ui::TouchPhase phase;
        double timestamp;
        ui::Point location;
        bool operator==(const Entry&) const = default;
    };

    // Claiming touches makes hit-testing deliver them to this view rather than passing them on.
    ui::TouchHandling touchHandling() const override { return ui::TouchHandling::Handles; }
    void touchesBegan(const ui::Touches& touches, const ui::Event&) override { keep(touches); }
    void touchesMoved(const ui::Touches& touches, const ui::Event&) override { keep(touches); }
    void touchesEnded(const ui::Touches& touches, const ui::Event&) override { keep(touches); }
    void touchesCancelled(const ui::Touches& touches, const ui::Event&) override { keep(touches); }

    std::vector<Entry> entries;

  private:
    // Adds one entry per touch in the order the set yields them, so a multi-touch event adds
    // several entries.
    void keep(const ui::Touches& touches) {
        for (const auto& touch : touches)
            entries.push_back({touch->phase(), touch->timestamp(), touch->locationInWindow()});
    }
};

// The key window of a 375 × 667 screen, shown.
inline std::shared_ptr<ui::Window> showKeyWindow() {
    auto window = ui::Window::initWithFrame({0, 0, 375, 667});
    window->makeKeyAndVisible();
    return window;
}

}  // namespace desktop::testing

#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// The app's rotation flag as the college screens use it: only the course page lets the app
// turn sideways, and every window that becomes visible makes each screen say its rule again.
namespace CollegeRotation {

void allow(bool allowRotation);
bool allowed();
// `handler` runs each time a window becomes visible, for as long as `owner` lives; register
// once per screen.
void observeWindows(const std::shared_ptr<void>& owner, std::function<void()> handler);
// For as long as `screen` lives: each window that becomes visible while the screen's view is in
// a window turns rotation off again. A page pushed above it says otherwise.
void keepOffWhileShown(const std::shared_ptr<ui::ViewController>& screen);

}  // namespace CollegeRotation

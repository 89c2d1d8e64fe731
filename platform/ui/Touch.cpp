/*
 * Moving a touch keeps its prior location and derives Moved or Stationary from whether the point
 * changed. An event picks out its touches either by hit view or by the recognisers fixed on each
 * touch when it began.
 */
#include "platform/ui/Touch.h"

#include <algorithm>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace ui {

Touch::Touch(uint64_t identifier, Point locationInWindow, double timestamp)
    : identifier_(identifier),
      timestamp_(timestamp),
      location_(locationInWindow),
      previousLocation_(locationInWindow) {}

// The location is kept in window coordinates, and passing nullptr as the source view converts it
// from the window into `view`'s space.
Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(previousLocation_, nullptr) : previousLocation_;
}

void Touch::moveTo(Point locationInWindow, double timestamp) {
    previousLocation_ = location_;
    location_ = locationInWindow;
    timestamp_ = timestamp;
    // A move to the same point, say (10,10) to (10,10), yields Stationary rather than Moved.
    phase_ = previousLocation_ == location_ ? TouchPhase::Stationary : TouchPhase::Moved;
}

void Touch::setPhase(TouchPhase phase, double timestamp) {
    phase_ = phase;
    timestamp_ = timestamp;
}

Touches Event::touchesForView(const View* view) const {
    Touches found;
    for (const auto& touch : allTouches_) {
        auto hit = touch->view();
        // Both the hit view and `view` must be non-null, so a touch whose hit view has expired is
        // never included.
        if (hit && view && hit->isDescendantOfView(view)) found.push_back(touch);
    }
    return found;
}

Touches Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    Touches found;
    for (const auto& touch : allTouches_) {
        const auto& taking = touch->gestureRecognizers();
        if (std::any_of(taking.begin(), taking.end(),
                        [&](const auto& weak) { return weak.lock().get() == recognizer; })) {
            found.push_back(touch);
        }
    }
    return found;
}

}  // namespace ui

#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from the moment it goes down until it lifts or is cancelled. The
// same object stands for the finger in every phase, so views and recognisers may keep it to
// recognise it again. The window sets the view once, when the touch begins, from hit testing.
class Touch {
  public:
    Touch(uint64_t identifier, Point locationInWindow, double timestamp);

    uint64_t identifier() const { return identifier_; }
    TouchPhase phase() const { return phase_; }
    // Neither ended nor cancelled.
    bool isDown() const { return phase_ != TouchPhase::Ended && phase_ != TouchPhase::Cancelled; }
    // Seconds on the main loop's clock of the last change.
    double timestamp() const { return timestamp_; }
    // How many taps in quick succession at about this place this touch completes (1 for the
    // first).
    int tapCount() const { return tapCount_; }

    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }

    Point locationInWindow() const { return location_; }
    Point previousLocationInWindow() const { return previousLocation_; }
    // In `view`'s own coordinates; nullptr means the window's.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;

    // The first recogniser that began or was recognised with this touch, and whether one took
    // it from its view (see GestureRecognizer::cancelsTouchesInView).
    std::shared_ptr<GestureRecognizer> claimant() const { return claimant_.lock(); }
    bool isClaimed() const { return claimed_; }

    // Updates made by whatever generates the touches (the window, a test's finger).
    void moveTo(Point locationInWindow, double timestamp);
    void setPhase(TouchPhase phase, double timestamp);
    void setTapCount(int count) { tapCount_ = count; }
    void setView(const std::shared_ptr<View>& view) { view_ = view; }
    void setWindow(const std::shared_ptr<Window>& window) { window_ = window; }

    // The recognisers that take part in this touch: those of the hit view and its ancestors,
    // deepest first, fixed when the touch begins.
    const std::vector<std::weak_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    void setGestureRecognizers(std::vector<std::weak_ptr<GestureRecognizer>> recognizers) {
        gestureRecognizers_ = std::move(recognizers);
    }

  private:
    friend class TouchRouter;

    uint64_t identifier_;
    TouchPhase phase_ = TouchPhase::Began;
    double timestamp_;
    int tapCount_ = 1;
    Point location_;
    Point previousLocation_;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
    std::vector<std::weak_ptr<GestureRecognizer>> gestureRecognizers_;

    // How the routing delivered this touch to its view.
    bool beganDelivered_ = false;
    // Its view has heard its end (ended or cancelled).
    bool endDelivered_ = false;
    // A recogniser took it (cancelsTouchesInView): the view hears no more of it.
    bool claimed_ = false;
    // The first recogniser that began or was recognised with it.
    std::weak_ptr<GestureRecognizer> claimant_;
};

using Touches = std::vector<std::shared_ptr<Touch>>;

inline bool contains(const Touches& touches, const std::shared_ptr<Touch>& touch) {
    return std::find(touches.begin(), touches.end(), touch) != touches.end();
}

// One change of the fingers on the screen: every touch that is down (or just lifted) and its
// phase. Views receive the touches of the event that changed, with the event for the others.
class Event {
  public:
    Event(Touches allTouches, double timestamp)
        : allTouches_(std::move(allTouches)), timestamp_(timestamp) {}

    const Touches& allTouches() const { return allTouches_; }
    double timestamp() const { return timestamp_; }
    // The touches whose hit view is `view` or lies inside it.
    Touches touchesForView(const View* view) const;
    Touches touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

  private:
    Touches allTouches_;
    double timestamp_;
};

}  // namespace ui

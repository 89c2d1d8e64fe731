#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"

namespace ui {

namespace testing {
class ScopedTouchRouter;
}

class View;

// Routes touches the way a phone toolkit does, on the main loop:
//
// 1. When a touch begins, the top of the tree (a window, or any view tree's root) hit-tests it
//    once: the deepest visible (not hidden, alpha above 0.01), interaction-enabled view under
//    the point that lies inside every ancestor's `pointInside`. The touch keeps that view until
//    it ends. Its recognisers are fixed then too: the enabled ones of that view and of its
//    ancestors, deepest first, that their delegate lets receive it.
// 2. Every change goes to the touch's recognisers first (see GestureRecognizer.h for their
//    arbitration), then to its view's touch handlers, unless a recogniser has claimed the touch
//    (cancelsTouchesInView) or holds its beginning back (delaysTouchesBegan). A view that does
//    not handle touches passes them up the responder chain.
// 3. Recognisers whose gesture is over are reset once none of their touches is down.
//
// Touches over the same root at the same time make one event; a second finger that goes down
// joins the first one's event.
//
// While a push, pop, presentation or dismissal is drawn (`Motion::isTransitionRunning`), no
// touch begins: one that goes down then is ignored until it lifts, as the phone platform
// ignores it, so a second tap of a double tap never reaches the screen sliding in. Main thread
// only.
class TouchRouter {
  public:
    static TouchRouter& shared();

    // Whether a touch going down now would be taken (no transition is drawn).
    static bool takesNewTouches();

    // One change of fingers over `root`: `changed` are the touches whose phase the caller set
    // (Began for a new touch, whose location is in `root`'s coordinates; Moved or Stationary
    // after `moveTo`; Ended; Cancelled).
    void sendEvent(const std::shared_ptr<View>& root, const Touches& changed);

    // Forgets every touch and recogniser under way (between tests; a lost window).
    void reset();

    // Whether this one is (a double tap between its taps, for one).
    bool isActive(const GestureRecognizer& recognizer) const;

    // Used by GestureRecognizer.
    void transition(GestureRecognizer& recognizer, GestureRecognizerState state);
    void settle();
    // Drops a recogniser its view let go of (or that went with its view), resetting it: the
    // touches under way no longer reach it.
    void forget(GestureRecognizer& recognizer);

  private:
    friend class testing::ScopedTouchRouter;
    TouchRouter() = default;

    using State = GestureRecognizerState;

    void deliverToRecognizers(const Touches& changed, const Event& event);
    void deliverToViews(const Touches& changed, const Event& event);
    bool delayedByRecognizer(const Touch& touch) const;
    void releaseHeldTouches();
    Event currentEvent() const;

    void leavePossible(GestureRecognizer& recognizer, State state);
    void commit(GestureRecognizer& recognizer, State state);
    void fail(GestureRecognizer& recognizer);
    void claimTouches(GestureRecognizer& recognizer);
    bool mayLeavePossible(GestureRecognizer& recognizer);
    bool waitsForRequiredFailures(const GestureRecognizer& recognizer) const;
    bool blockedByOneUnderWay(const GestureRecognizer& recognizer) const;
    static bool dependsOn(const GestureRecognizer& recognizer, const GestureRecognizer& other);
    static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);

    // The touches down.
    Touches down_;
    // Touches that went down while a transition was drawn: nothing hears them until they lift.
    Touches ignored_;
    // Touches whose beginning waits for recognisers that delay it.
    Touches held_;
    // Recognisers following touches, waiting or not yet reset; kept alive meanwhile.
    std::vector<std::shared_ptr<GestureRecognizer>> active_;
    uint64_t nextTouch_ = 1;
    // The last lift, for counting taps in a row.
    Point lastTapLocation_;
    double lastTapTime_ = -1;
    int lastTapCount_ = 0;

    friend class Finger;
};

// One finger over a view tree, moved by the caller. Each step is one event, stamped with the
// main loop's clock (advance it between steps for a gesture that takes time).
class Finger {
  public:
    explicit Finger(std::shared_ptr<View> root);

    // Goes down at `point` in the root's coordinates; returns the view hit testing found.
    std::shared_ptr<View> down(Point point);
    void moveTo(Point point);
    void up();
    void cancel();

    const std::shared_ptr<Touch>& touch() const { return touch_; }

  private:
    std::shared_ptr<View> root_;
    std::shared_ptr<Touch> touch_;
};

struct TapResult {
    // The view hit testing found under the point.
    std::shared_ptr<View> hitView;
    // What acted on the tap: the view of the recogniser that recognised it (or waits to, for a
    // tap that waits out a double tap, or is still recognising, for the first tap of a double
    // tap), else the control that took the touch; null if nothing.
    std::shared_ptr<View> receiver;
    // Why nothing happened: "no view under the point", "disabled control", "no receiver",
    // "a transition is drawn".
    std::string refusal;
};

// A finger going down and lifting at once at a point in `root`'s coordinates, routed as above;
// the tree is laid out first. A field being edited keeps the focus when the tap lands
// elsewhere.
TapResult tap(const std::shared_ptr<View>& root, Point pointInRoot);


}  // namespace ui

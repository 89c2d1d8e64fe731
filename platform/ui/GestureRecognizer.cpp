/*
 * Each recogniser's own half of gesture handling: the base class's touch bookkeeping, timers and
 * action firing, and the state machines for tap, long press, pan and swipe. Subclasses read the
 * touches they follow through numberOfTouches and locationInView. They report progress with
 * setState, which hands every change to TouchRouter::transition, so arbitration can alter or hold
 * it. Timers run on the main run loop, hold the recogniser weakly, and ask the router to settle
 * after firing, so a change made by a timer is arbitrated just like one made by a touch. reset
 * brings each recogniser back to Possible and clears its gesture.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

Point minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

// In a view's coordinates, from the window's. Views neither rotate nor scale, so a vector
// (a translation, a velocity) is the same in both.
Point inView(Point windowPoint, const View* view) {
    // A null view means the window, so the point is returned unchanged.
    return view ? view->convertPointFromView(windowPoint, nullptr) : windowPoint;
}

}  // namespace

// GestureRecognizer

GestureRecognizer::~GestureRecognizer() {
    if (timer_) timer_->invalidate();
}

std::shared_ptr<View> GestureRecognizer::view() const {
    // view_ is a plain pointer. Locking the view's own weak reference gives null while no
    // shared_ptr holds the view, for example while its constructor is adding recognisers.
    return view_ ? view_->weak_from_this().lock() : nullptr;
}

void GestureRecognizer::setEnabled(bool enabled) {
    // Setting the same value again does nothing and does not make the router settle.
    if (enabled_ == enabled) return;
    if (!enabled) {
        // Ends what is under way first, while the actions still run.
        if (state_ == State::Began || state_ == State::Changed) {
            setState(State::Cancelled);
        } else if (state_ == State::Possible && !touches_.empty()) {
            // A Possible recogniser with touches under way fails. An idle one with no touches
            // needs no change.
            setState(State::Failed);
        }
    }
    enabled_ = enabled;
    // This runs after enabled_ is cleared, so the router settles with this recogniser already
    // disabled.
    if (!enabled) TouchRouter::shared().settle();
}

void GestureRecognizer::requireGestureRecognizerToFail(
    const std::shared_ptr<GestureRecognizer>& other) {
    // Null and self are ignored. Adding the same recogniser twice stores it twice.
    if (other && other.get() != this) requiredToFail_.push_back(other);
}

size_t GestureRecognizer::numberOfTouches() const {
    // Only fingers still down are counted. Lifted touches stay in touches_ until reset clears
    // them.
    return static_cast<size_t>(std::count_if(touches_.begin(), touches_.end(),
                                             [](const auto& touch) { return touch->isDown(); }));
}

Point GestureRecognizer::locationInView(const View* view) const {
    Point sum;
    size_t count = 0;
    for (const auto& touch : touches_) {
        if (!touch->isDown()) continue;
        sum.x += touch->locationInWindow().x;
        sum.y += touch->locationInWindow().y;
        ++count;
    }
    Point centroid = lastLocation_;
    // The average of the fingers that are down: fingers at (0,0) and (100,50) give (50,25).
    if (count > 0) centroid = {sum.x / count, sum.y / count};
    return inView(centroid, view);
}

void GestureRecognizer::fire() {
    if (!enabled_) return;
    auto self = weak_from_this().lock();
    // An action may add actions or detach this recogniser.
    const std::vector<Block> actions = actions_;
    for (const Block& action : actions)
        action(self);
}

// The base class ignores touches; each subclass overrides the phases it cares about.
void GestureRecognizer::touchesBegan(const Touches&, const Event&) {}
void GestureRecognizer::touchesMoved(const Touches&, const Event&) {}
void GestureRecognizer::touchesEnded(const Touches&, const Event&) {}
void GestureRecognizer::touchesCancelled(const Touches&, const Event&) {}

void GestureRecognizer::setState(State state) {
    // state_ is never written here. The router decides the state that actually results.
    TouchRouter::shared().transition(*this, state);
}

// Clears the waiting flag, the timer and the touches as well as the state.
void GestureRecognizer::reset() {
    stopTimer();
    state_ = State::Possible;
    waiting_ = false;
    touches_.clear();
}

void GestureRecognizer::startTimer(double seconds, std::function<void()> fired) {
    stopTimer();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The callback holds the recogniser only weakly and does nothing once it is gone. timer_ is
    // cleared before fired runs, so fired may start a new timer.
    timer_ = ns::RunLoop::main().performAfterDelay(seconds, [weak, fired = std::move(fired)] {
        auto self = weak.lock();
        if (!self) return;
        self->timer_.reset();
        fired();
        TouchRouter::shared().settle();
    });
}

void GestureRecognizer::stopTimer() {
    if (!timer_) return;
    // Invalidating the timer keeps a stopped timer's callback from running later.
    timer_->invalidate();
    timer_.reset();
}

// TapGestureRecognizer

void TapGestureRecognizer::touchesBegan(const Touches& touches, const Event&) {
    // The next tap came in time.
    stopTimer();
    // The location is taken only when the first finger of the first tap goes down. Every later tap
    // is measured against it.
    if (tapsDone_ == 0 && fingersInTap_ == 0) firstTapLocation_ = locationInView(nullptr);
    for (const auto& touch : touches) {
        // A finger landing more than 45 points from the first tap fails the gesture, for example a
        // second tap 50 points away.
        if (distance(touch->locationInWindow(), firstTapLocation_) > tapSlop()) {
            setState(State::Failed);
            return;
        }
    }
    fingersInTap_ += touches.size();
    // More fingers down than required fails at once.
    if (numberOfTouches() > static_cast<size_t>(touchesRequired_)) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const Touches& touches, const Event&) {
    for (const auto& touch : touches) {
        if (distance(touch->locationInWindow(), firstTapLocation_) > allowableMovement() &&
            touchesRequired_ == 1) {
            setState(State::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const Touches&, const Event&) {
    // Nothing happens until every finger is up.
    if (numberOfTouches() > 0) return;
    // fingersInTap_ counts each finger that went down during this tap. A two-finger tap whose
    // fingers land one after the other still counts 2. Too few or too many fails.
    if (fingersInTap_ != static_cast<size_t>(touchesRequired_)) {
        setState(State::Failed);
        return;
    }
    // For a double tap: the first lift makes tapsDone_ 1, which is below 2, so the timer starts.
    // The second tap's touchesBegan stops the timer, and the second lift reaches 2 and recognises.
    ++tapsDone_;
    fingersInTap_ = 0;
    if (tapsDone_ >= tapsRequired_) {
        setState(GestureRecognizerStateRecognized);
        return;
    }
    startTimer(tapInterval(), [this] {
        // The state is checked again because arbitration may have moved the recogniser on before
        // the timer fired.
        if (state() == State::Possible) setState(State::Failed);
    });
}

void TapGestureRecognizer::touchesCancelled(const Touches&, const Event&) {
    setState(State::Failed);
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    tapsDone_ = 0;
    fingersInTap_ = 0;
}

// LongPressGestureRecognizer

void LongPressGestureRecognizer::touchesBegan(const Touches&, const Event&) {
    // A second finger fails a press that is still possible. Once the press has begun, extra
    // fingers are ignored.
    if (numberOfTouches() > 1) {
        if (state() == State::Possible) setState(State::Failed);
        return;
    }
    start_ = locationInView(nullptr);
    startTimer(minimumPressDuration_, [this] {
        if (state() == State::Possible) setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touches&, const Event&) {
    if (state() == State::Possible) {
        // With the default 10 points, moving 12 points before the timer fires fails the press.
        if (distance(locationInView(nullptr), start_) > allowableMovement_) {
            setState(State::Failed);
        }
    } else {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touches&, const Event&) {
    // The press ends only when the last finger lifts. Lifting before the timer fires fails it.
    if (numberOfTouches() > 0) return;
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(const Touches&, const Event&) {
    setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

// PanGestureRecognizer

Point PanGestureRecognizer::translationInView(const View*) const {
    return translation_;
}

void PanGestureRecognizer::setTranslation(Point translation, const View*) {
    translation_ = translation;
    // start_ is rebased so the next move counts from the new value. Setting (0,0) makes the next
    // move report only the motion since that call.
    start_ = minus(lastCentroid_, translation);
}

Point PanGestureRecognizer::velocityInView(const View*) const {
    return velocity_;
}

void PanGestureRecognizer::touchesBegan(const Touches&, const Event& event) {
    const Point centroid = locationInView(nullptr);
    // Too many fingers fail a pan that is still possible. A pan already under way ignores the
    // extra finger and keeps its start.
    if (numberOfTouches() > maximumTouches_) {
        if (state() == State::Possible) setState(State::Failed);
        return;
    }
    // A finger joining or leaving moves the centroid, not the content.
    start_ = minus(centroid, translation_);
    // Because start_ = centroid − translation, the translation is unchanged. A translation of
    // (30,0) and a new centroid of (200,100) give a start of (170,100).
    lastCentroid_ = centroid;
    lastTime_ = event.timestamp();
}

void PanGestureRecognizer::touchesMoved(const Touches&, const Event& event) {
    const Point centroid = locationInView(nullptr);
    const double elapsed = event.timestamp() - lastTime_;
    // Velocity comes from the last move only. Two events with the same timestamp keep the old
    // velocity rather than dividing by zero.
    if (elapsed > 0) {
        velocity_ = {(centroid.x - lastCentroid_.x) / elapsed,
                     (centroid.y - lastCentroid_.y) / elapsed};
    }
    lastCentroid_ = centroid;
    lastTime_ = event.timestamp();
    translation_ = minus(centroid, start_);
    if (state() == State::Possible) {
        if (numberOfTouches() < minimumTouches_) return;
        // With a hysteresis of 10, a move of (6,8) has length 10 and begins the pan.
        if (std::hypot(translation_.x, translation_.y) >= hysteresis()) setState(State::Began);
    } else {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touches&, const Event& event) {
    // A finger that held still before lifting lifts without speed.
    constexpr double kStillBeforeLift = 0.1;
    // For example, a last move at 1.0 s and a lift at 1.15 s give zero velocity.
    if (event.timestamp() - lastTime_ > kStillBeforeLift) velocity_ = {};
    if (numberOfTouches() > 0) {
        // A finger lifts while others stay down. The start is rebased, as in touchesBegan, so the
        // centroid's jump doesn't move the content.
        start_ = minus(locationInView(nullptr), translation_);
        lastCentroid_ = locationInView(nullptr);
        return;
    }
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

void PanGestureRecognizer::touchesCancelled(const Touches&, const Event&) {
    setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    translation_ = {};
    velocity_ = {};
}

// SwipeGestureRecognizer

void SwipeGestureRecognizer::touchesBegan(const Touches&, const Event& event) {
    // Any second finger fails the swipe.
    if (numberOfTouches() > 1) {
        setState(State::Failed);
        return;
    }
    start_ = locationInView(nullptr);
    startTime_ = event.timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const Touches&, const Event& event) {
    const Point moved = minus(locationInView(nullptr), start_);
    // The stroke is too slow, measured from when the finger went down.
    if (event.timestamp() - startTime_ > maximumDuration()) {
        setState(State::Failed);
        return;
    }
    // The larger axis wins, and a tie counts as horizontal.
    const bool horizontal = std::abs(moved.x) >= std::abs(moved.y);
    const double along = horizontal ? std::abs(moved.x) : std::abs(moved.y);
    const double across = horizontal ? std::abs(moved.y) : std::abs(moved.x);
    const SwipeDirection going = horizontal ? (moved.x > 0 ? SwipeDirection::Right
                                                           : SwipeDirection::Left)
                                            : (moved.y > 0 ? SwipeDirection::Down
                                                           : SwipeDirection::Up);
    // Under 10 points the direction is not judged yet, so a small wobble can't fail the swipe.
    if (along < TapGestureRecognizer::allowableMovement()) return;
    // The direction is checked against the mask. With only Left allowed (2), a stroke going Right
    // (1) fails.
    if (!(direction_ & static_cast<unsigned>(going))) {
        setState(State::Failed);
        return;
    }
    if (along < minimumDistance()) return;
    // Drift is measured across the stroke: 60 along and 31 across fails, while 30 across passes.
    if (across > along / 2) {
        setState(State::Failed);
        return;
    }
    recognized_ = going;
    setState(GestureRecognizerStateRecognized);
}

void SwipeGestureRecognizer::touchesEnded(const Touches&, const Event&) {
    // Lifting before the swipe is recognised fails it.
    if (state() == State::Possible) setState(State::Failed);
}

void SwipeGestureRecognizer::touchesCancelled(const Touches&, const Event&) {
    setState(State::Failed);
}

}  // namespace ui

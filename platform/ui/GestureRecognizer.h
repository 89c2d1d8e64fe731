#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Touch.h"

namespace ns {
class Timer;
}

namespace ui {

class GestureRecognizer;
class View;

// A discrete gesture (a tap, a swipe) goes Possible → Recognized (also called Ended) or Failed;
// a continuous one (a pan, a long press) goes Possible → Began → Changed… → Ended, or Cancelled,
// or Failed before it began. After a final state the recogniser is reset to Possible once none
// of its touches is down any more.
enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };
inline constexpr GestureRecognizerState GestureRecognizerStateRecognized =
    GestureRecognizerState::Ended;

// Every method is optional.
class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    // Asked when the recogniser would leave Possible; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(const std::shared_ptr<GestureRecognizer>&) {
        return true;
    }
    // Whether both may recognise over the same touches; either delegate saying yes suffices.
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(
        const std::shared_ptr<GestureRecognizer>&, const std::shared_ptr<GestureRecognizer>&) {
        return false;
    }
    // Asked when a touch begins; false keeps the touch from the recogniser.
    virtual bool shouldReceiveTouch(const std::shared_ptr<GestureRecognizer>&,
                                    const std::shared_ptr<Touch>&) {
        return true;
    }
};

// Recognises a gesture in the touches that begin on the view it is attached to (held weakly) or
// inside it, and calls its actions: weakly held targets' member functions (see `weakAction`)
// and blocks, in the order added, at every change of state but Possible and Failed. A disabled
// recogniser takes no touches; disabling one that is under way cancels it.
//
// Arbitration, on the main loop, as the window routes touches (see TouchDispatch.h):
// - the recognisers of the touched view and of its ancestors all take part, deepest first;
// - when one begins or is recognised, every other one that takes part in one of its touches and
//   is still possible fails, unless a delegate lets the two recognise simultaneously; one cannot
//   begin while another that shares its touches has begun, likewise;
// - one that requires another to fail waits (stays possible) until the other fails, and fails
//   when the other is recognised;
// - the delegate's `gestureRecognizerShouldBegin`, and each view between the touched view and
//   the recogniser's own (`View::allowsGestureRecognizerOfAncestor`: a button keeps its tap from
//   an ancestor's single tap), may refuse, and the recogniser fails;
// - with `cancelsTouchesInView` (the default), the touched views get touchesCancelled for its
//   touches when it begins or is recognised, and no more of them; with `delaysTouchesBegan`, the
//   touched views get touchesBegan only once it has failed (never if it recognises).
//
// A recogniser with no actions still takes part, and so still claims its touches.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using State = GestureRecognizerState;
    using Block = std::function<void(const std::shared_ptr<GestureRecognizer>&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Block block) { addBlock(std::move(block)); }
    virtual ~GestureRecognizer();

    template <class Target, class T>
    void addTarget(const Target& target, void (T::*action)()) {
        addBlock([call = weakAction(target, action)](const std::shared_ptr<GestureRecognizer>&) {
            call();
        });
    }
    template <class Target, class T>
    void addTarget(const Target& target,
                   void (T::*action)(const std::shared_ptr<GestureRecognizer>&)) {
        addBlock(weakAction(target, action));
    }
    void addBlock(Block block) { actions_.push_back(std::move(block)); }

    State state() const { return state_; }
    // Whether it holds a begin or recognition back until the recognisers it requires to fail
    // have failed.
    bool isWaitingForFailures() const { return waiting_; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    std::shared_ptr<View> view() const;
    // Set by `View::addGestureRecognizer` and cleared when the view lets it go or goes itself
    // (a view may add recognisers in its constructor, before it is owned).
    void setView(View* view) { view_ = view; }

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<GestureRecognizerDelegate>& delegate) {
        delegate_ = delegate;
    }

    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }

    // This recogniser recognises only once `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The touches it follows that are down, and their centroid in `view` (nullptr: the
    // window); the last centroid once they are up.
    size_t numberOfTouches() const;
    Point locationInView(const View* view) const;

    // Runs the actions when enabled: the touch routing calls it at every change of state but
    // Possible and Failed; code may also trigger a recogniser itself.
    void fire();

    // Called by the touch routing with the touches of this recogniser whose phase changed.
    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);

  protected:
    // For subclasses: the new state of the gesture. Arbitration may turn a begin or a
    // recognition into a failure, or hold it until required failures are known.
    void setState(State state);
    // Back to Possible; subclasses forget their gesture here (and call the base).
    virtual void reset();
    // Whether this kind can leave Possible now (asked before the delegate); a scroll view's pan
    // only begins in a direction it can scroll.
    virtual bool canBegin() { return true; }
    // A one-shot timer on the main loop's clock, replaced by the next call and invalidated on
    // reset: a tap waiting for the next tap, a press held long enough.
    void startTimer(double seconds, std::function<void()> fired);
    void stopTimer();

  private:
    friend class TouchRouter;

    std::vector<Block> actions_;
    View* view_ = nullptr;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    State state_ = State::Possible;
    // A begin or recognition held until the recognisers it requires to fail have failed.
    bool waiting_ = false;
    State waitingFor_ = State::Possible;
    Touches touches_;
    Point lastLocation_;
    std::shared_ptr<ns::Timer> timer_;
};

// Taps: `numberOfTapsRequired` taps in a row, each of `numberOfTouchesRequired` fingers, none
// moving further than 10 points, each next tap beginning within `tapInterval()` of the last
// lift and within `tapSlop()` points of the first tap. Recognised when the last finger of the last tap
// lifts.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;

    template <class Target, class T>
    static std::shared_ptr<TapGestureRecognizer> initWithTarget(const Target& target,
                                                                void (T::*action)()) {
        auto recognizer = std::make_shared<TapGestureRecognizer>();
        recognizer->addTarget(target, action);
        return recognizer;
    }
    template <class Target, class T>
    static std::shared_ptr<TapGestureRecognizer> initWithTarget(
        const Target& target, void (T::*action)(const std::shared_ptr<GestureRecognizer>&)) {
        auto recognizer = std::make_shared<TapGestureRecognizer>();
        recognizer->addTarget(target, action);
        return recognizer;
    }

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches; }

    static constexpr double tapInterval() { return 0.35; }
    // How close to the first tap each next one lands (the router counts taps in a row, a
    // touch's tap count, with the same distance).
    static constexpr double tapSlop() { return 45; }
    static constexpr double allowableMovement() { return 10; }

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

  protected:
    void reset() override;

  private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int tapsDone_ = 0;
    size_t fingersInTap_ = 0;
    Point firstTapLocation_;
};

// A finger held still for `minimumPressDuration` seconds: Began then, Changed as it moves,
// Ended when it lifts. Moving further than `allowableMovement` before then fails it.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

  private:
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    Point start_;
};

// A finger dragged: Began once it has moved `hysteresis()` points from where it went down,
// Changed at every move after, Ended when the last finger lifts. The translation counts from
// where the fingers went down; the velocity is that of the last move, in points per second, and
// none once the fingers lift after holding still for a moment.
class PanGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;

    size_t minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(size_t touches) { minimumTouches_ = touches; }
    size_t maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(size_t touches) { maximumTouches_ = touches; }

    // In the coordinates of `view` (nullptr: the window).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    Point velocityInView(const View* view) const;

    static constexpr double hysteresis() { return 10; }

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

  protected:
    void reset() override;

  private:
    size_t minimumTouches_ = 1;
    size_t maximumTouches_ = SIZE_MAX;
    // Window coordinates.
    Point start_;
    Point translation_;
    Point velocity_;
    Point lastCentroid_;
    double lastTime_ = 0;
};

enum class SwipeDirection : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };

// A quick straight stroke: recognised once the finger has gone `minimumDistance()` points in
// one of the allowed directions, within `maximumDuration()` seconds and with less sideways
// drift than half the distance; it fails on a stroke that goes another way or too slowly.
class SwipeGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;

    // A mask of SwipeDirection values; Right by default.
    unsigned direction() const { return direction_; }
    void setDirection(unsigned mask) { direction_ = mask; }
    void setDirection(SwipeDirection direction) {
        direction_ = static_cast<unsigned>(direction);
    }
    // The direction the last recognised swipe went.
    SwipeDirection recognizedDirection() const { return recognized_; }

    static constexpr double minimumDistance() { return 50; }
    static constexpr double maximumDuration() { return 0.5; }

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

  private:
    unsigned direction_ = static_cast<unsigned>(SwipeDirection::Right);
    SwipeDirection recognized_ = SwipeDirection::Right;
    Point start_;
    double startTime_ = 0;
};

}  // namespace ui

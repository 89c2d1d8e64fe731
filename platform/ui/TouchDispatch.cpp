/*
 * Routes touches to gesture recognisers and then views, and arbitrates among the recognisers.
 * `sendEvent` drops touches that began during a transition, hit-tests new touches, and fixes each
 * new touch's recognisers and tap count. It then delivers to recognisers before views and finally
 * settles finished gestures. Requested state changes go through `transition`, which may fail
 * rivals, hold a recognition until required failures arrive, or claim touches so their views hear
 * a cancel. A view's touch-began may wait in `held_` while a delaying recogniser is still
 * Possible. `Finger` and `tap` drive this same path with single synthetic touches.
 */
#include "platform/ui/TouchDispatch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/core/StandIn.h"
#include "platform/ui/Motion.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

using State = GestureRecognizerState;

// Touch timestamps from `Finger` and event timestamps both come from this main run loop clock.
double now() {
    return ns::RunLoop::main().now();
}

bool isUnderWay(State state) {
    return state == State::Began || state == State::Changed;
}

bool isOver(State state) {
    return state == State::Ended || state == State::Cancelled || state == State::Failed;
}

// Compares touch objects by pointer identity: true when any touch appears in both lists.
bool sharesTouch(const Touches& aTouches, const Touches& bTouches) {
    return std::any_of(aTouches.begin(), aTouches.end(),
                       [&](const auto& touch) { return contains(bTouches, touch); });
}

// Calls `handler` on each view with the touches (of `touches`) that hit it, in the order the
// views first appear.
template <class Handler>
void perView(const Touches& touches, const Handler& handler) {
    // A linear search keeps views in first-appearance order; touches whose view has expired are
    // skipped.
    std::vector<std::pair<std::shared_ptr<View>, Touches>> groups;
    for (const auto& touch : touches) {
        auto view = touch->view();
        if (!view) continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& entry) { return entry.first == view; });
        if (group == groups.end()) {
            groups.push_back({view, {touch}});
        } else {
            group->second.push_back(touch);
        }
    }
    for (const auto& [view, viewTouches] : groups)
        handler(*view, viewTouches);
}

}  // namespace

TouchRouter& TouchRouter::shared() {
    // When a `StandIn` supplies a router, it is used instead of the process-wide one.
    if (auto* standIn = ns::StandIn<TouchRouter>::current()) return *standIn;
    // Never destroyed: views that outlive it (a window kept until exit) still call `forget`.
    static TouchRouter* const router = new TouchRouter;
    return *router;
}

bool TouchRouter::takesNewTouches() {
    // Only new touches are refused while a Motion transition runs; touches already down keep being
    // delivered.
    return !Motion::shared().isTransitionRunning();
}

void TouchRouter::reset() {
    // The list is taken out before the resets, so anything a reset does to `active_` cannot
    // disturb this loop.
    auto active = std::move(active_);
    // A moved-from vector is only valid-but-unspecified, so clearing makes it certainly empty.
    active_.clear();
    for (const auto& recognizer : active)
        recognizer->reset();
    down_.clear();
    held_.clear();
    ignored_.clear();
    // -1 means no previous tap, so the next touch starts a new run with tap count 1.
    lastTapTime_ = -1;
    lastTapCount_ = 0;
}

void TouchRouter::sendEvent(const std::shared_ptr<View>& root, const Touches& given) {
    if (!root) return;
    // The views and recognisers involved may let go of each other during delivery.
    const auto keepRoot = root;
    Touches changed;
    for (const auto& touch : given) {
        const bool begins = touch->phase() == TouchPhase::Began;
        // A touch beginning during a transition is remembered, so its later phases are dropped
        // too, even after the transition ends.
        if (begins && !takesNewTouches() && !contains(ignored_, touch)) ignored_.push_back(touch);
        if (!contains(ignored_, touch)) {
            changed.push_back(touch);
        } else if (!touch->isDown()) {
            // An ignored touch that has lifted or been cancelled is forgotten, keeping `ignored_`
            // from growing.
            std::erase(ignored_, touch);
        }
    }
    if (changed.empty()) return;
    for (const auto& touch : changed) {
        if (touch->phase() != TouchPhase::Began) continue;
        // Hit testing happens only at Began; the view and recogniser list stay fixed for the
        // touch's whole life.
        auto hit = root->hitTest(touch->locationInWindow());
        touch->setView(hit);
        touch->setWindow(root->window());
        std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
        // Walks from the hit view up to and including `root`, collecting enabled recognisers that
        // their delegate lets receive the touch, deepest first.
        for (auto view = hit; view; view = view->superview()) {
            for (const auto& recognizer : view->gestureRecognizers()) {
                if (!recognizer->isEnabled()) continue;
                auto delegate = recognizer->delegate();
                if (delegate && !delegate->shouldReceiveTouch(recognizer, touch)) continue;
                recognizers.push_back(recognizer);
            }
            if (view == root) break;
        }
        touch->setGestureRecognizers(std::move(recognizers));
        const Point at = touch->locationInWindow();
        // A touch continues a run when the last tap ended within `tapInterval` and within
        // `tapSlop` of this point; e.g. a previous count of 2 gives this touch 3, otherwise it
        // gets 1.
        const bool inARow =
            lastTapTime_ >= 0 && touch->timestamp() - lastTapTime_ <= TapGestureRecognizer::tapInterval() &&
            std::hypot(at.x - lastTapLocation_.x, at.y - lastTapLocation_.y) <= TapGestureRecognizer::tapSlop();
        touch->setTapCount(inARow ? lastTapCount_ + 1 : 1);
        if (!contains(down_, touch)) down_.push_back(touch);
    }

    // The event holds every touch still down plus the changed ones, so a finger that just lifted
    // still appears in its own event.
    Touches all = down_;
    for (const auto& touch : changed) {
        if (!contains(all, touch)) all.push_back(touch);
    }
    const Event event(all, now());
    // Recognisers hear the touches first, so by the time views do, one may already have claimed a
    // touch or delayed its began.
    deliverToRecognizers(changed, event);
    deliverToViews(changed, event);

    // Only touches that ended record the last tap; a cancelled touch leaves the run as it was.
    for (const auto& touch : changed) {
        if (touch->phase() == TouchPhase::Ended) {
            lastTapLocation_ = touch->locationInWindow();
            lastTapTime_ = touch->timestamp();
            lastTapCount_ = touch->tapCount();
        }
    }
    // Lifted and cancelled touches leave `down_` only after delivery; `settle` then resets
    // finished recognisers and may release held touches.
    std::erase_if(down_, [](const auto& touch) { return !touch->isDown(); });
    settle();
}

void TouchRouter::deliverToRecognizers(const Touches& changed, const Event& event) {
    // Each recogniser appears once even when several changed touches list it, in the order the
    // touches and their deepest-first lists give.
    std::vector<std::shared_ptr<GestureRecognizer>> taking;
    for (const auto& touch : changed) {
        for (const auto& weak : touch->gestureRecognizers()) {
            auto recognizer = weak.lock();
            if (recognizer && std::find(taking.begin(), taking.end(), recognizer) == taking.end()) {
                taking.push_back(recognizer);
            }
        }
    }
    for (const auto& recognizer : taking) {
        auto& r = *recognizer;
        // One whose view let it go (or went) during this delivery hears no more.
        if (!r.enabled_ || !r.view_) continue;
        // Picks out the changed touches that list this recogniser and pass `wanted`.
        auto ofPhase = [&](auto wanted) {
            Touches found;
            for (const auto& touch : changed) {
                const auto& list = touch->gestureRecognizers();
                const bool takes = std::any_of(list.begin(), list.end(), [&](const auto& weak) {
                    return weak.lock() == recognizer;
                });
                if (takes && wanted(*touch)) found.push_back(touch);
            }
            return found;
        };
        // A recogniser whose gesture is over, or that holds a recognition back, takes no new
        // touches until it is reset.
        const bool listening = !r.waiting_ && !isOver(r.state_);
        if (!listening) continue;

        // New touches join the recogniser's own list, and it joins `active_`, before
        // `touchesBegan`, so it is already active while its handler runs.
        auto began = ofPhase([](const Touch& touch) { return touch.phase() == TouchPhase::Began; });
        if (!began.empty()) {
            for (const auto& touch : began)
                r.touches_.push_back(touch);
            if (std::find(active_.begin(), active_.end(), recognizer) == active_.end()) {
                active_.push_back(recognizer);
            }
            r.touchesBegan(began, event);
            r.lastLocation_ = r.locationInView(nullptr);
        }
        // Later phases reach a recogniser only for touches it took at Began; a touch that began
        // while it was not listening never reaches it.
        auto tracked = [&](const Touch& touch) {
            return std::any_of(r.touches_.begin(), r.touches_.end(),
                               [&](const auto& own) { return own.get() == &touch; });
        };
        auto moved = ofPhase([&](const Touch& touch) {
            return (touch.phase() == TouchPhase::Moved || touch.phase() == TouchPhase::Stationary) &&
                   tracked(touch);
        });
        // The state is checked again because the preceding handler may have ended or failed the
        // gesture or left it waiting.
        if (!moved.empty() && !r.waiting_ && !isOver(r.state_)) {
            r.touchesMoved(moved, event);
            r.lastLocation_ = r.locationInView(nullptr);
        }
        auto ended = ofPhase(
            [&](const Touch& touch) { return touch.phase() == TouchPhase::Ended && tracked(touch); });
        if (!ended.empty() && !r.waiting_ && !isOver(r.state_)) r.touchesEnded(ended, event);
        auto cancelled = ofPhase([&](const Touch& touch) {
            return touch.phase() == TouchPhase::Cancelled && tracked(touch);
        });
        if (!cancelled.empty() && !r.waiting_ && !isOver(r.state_)) {
            r.touchesCancelled(cancelled, event);
        }
    }
}

// A touch's began is held back while any enabled recogniser on it that delays touches-began is
// still Possible.
bool TouchRouter::delayedByRecognizer(const Touch& touch) const {
    for (const auto& weak : touch.gestureRecognizers()) {
        auto recognizer = weak.lock();
        if (recognizer && recognizer->enabled_ && recognizer->delaysTouchesBegan_ &&
            recognizer->state_ == State::Possible) {
            return true;
        }
    }
    return false;
}

void TouchRouter::deliverToViews(const Touches& changed, const Event& event) {
    Touches began, moved, ended, cancelled;
    for (const auto& touch : changed) {
        // Claimed touches never reach views again; any cancel they needed was sent by
        // `claimTouches`.
        if (touch->claimed_) continue;
        switch (touch->phase()) {
            case TouchPhase::Began:
                if (delayedByRecognizer(*touch)) {
                    held_.push_back(touch);
                } else {
                    touch->beganDelivered_ = true;
                    began.push_back(touch);
                }
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // Moves of a held touch are dropped; on release its view hears only the began and,
                // if it has ended, the end.
                if (touch->beganDelivered_) moved.push_back(touch);
                break;
            case TouchPhase::Ended:
                if (touch->beganDelivered_ && !touch->endDelivered_) ended.push_back(touch);
                // Copying `beganDelivered_` means a touch held until it ends is left unmarked, so
                // `releaseHeldTouches` can replay both began and end, and an end is never sent
                // twice.
                touch->endDelivered_ = touch->beganDelivered_;
                break;
            case TouchPhase::Cancelled:
                if (touch->beganDelivered_ && !touch->endDelivered_) cancelled.push_back(touch);
                touch->endDelivered_ = touch->beganDelivered_;
                break;
        }
    }
    // Phases go out in the order began, moved, ended, cancelled, each grouped by view.
    perView(began, [&](View& view, const Touches& touches) { view.touchesBegan(touches, event); });
    perView(moved, [&](View& view, const Touches& touches) { view.touchesMoved(touches, event); });
    perView(ended, [&](View& view, const Touches& touches) { view.touchesEnded(touches, event); });
    perView(cancelled,
            [&](View& view, const Touches& touches) { view.touchesCancelled(touches, event); });
}

void TouchRouter::releaseHeldTouches() {
    Touches released;
    for (const auto& touch : held_) {
        // A held touch is released once it is unclaimed and no recogniser on it still delays it.
        if (!touch->claimed_ && !delayedByRecognizer(*touch)) released.push_back(touch);
    }
    std::erase_if(held_, [&](const auto& touch) { return contains(released, touch); });
    if (released.empty()) return;
    // The replay uses an event made now from the touches still down.
    const Event event = currentEvent();
    for (const auto& touch : released) {
        touch->beganDelivered_ = true;
        auto view = touch->view();
        if (!view) continue;
        // The held began is delivered late; moves made while it was held are not replayed.
        view->touchesBegan({touch}, event);
        // A touch that ended while held ends now.
        if (touch->phase() == TouchPhase::Ended) {
            touch->endDelivered_ = true;
            view->touchesEnded({touch}, event);
        } else if (touch->phase() == TouchPhase::Cancelled) {
            touch->endDelivered_ = true;
            view->touchesCancelled({touch}, event);
        }
    }
}

Event TouchRouter::currentEvent() const {
    return Event(down_, now());
}

// Arbitration

void TouchRouter::transition(GestureRecognizer& r, State state) {
    // From Possible, Failed and Cancelled both mean failure, while Began and Ended go through
    // arbitration in `leavePossible`. While under way, Changed, Cancelled and Ended take effect
    // directly and fire. Every other request is ignored.
    switch (state) {
        case State::Possible:
            return;
        case State::Failed:
            if (r.state_ == State::Possible) fail(r);
            return;
        case State::Cancelled:
            if (isUnderWay(r.state_)) {
                r.state_ = State::Cancelled;
                r.fire();
            } else if (r.state_ == State::Possible) {
                fail(r);
            }
            return;
        case State::Changed:
            if (isUnderWay(r.state_)) {
                r.state_ = State::Changed;
                r.fire();
            }
            return;
        case State::Began:
        case State::Ended:
            if (r.state_ == State::Possible) {
                leavePossible(r, state);
            } else if (state == State::Ended && isUnderWay(r.state_)) {
                r.state_ = State::Ended;
                r.fire();
            }
            return;
    }
}

void TouchRouter::leavePossible(GestureRecognizer& r, State state) {
    // A recogniser already waiting only updates the state it will enter; e.g. Began then Ended
    // while waiting leaves it to commit Ended.
    if (r.waiting_) {
        r.waitingFor_ = state;
        return;
    }
    // It fails at once when refused to begin, or when an under-way recogniser shares a touch with
    // it and may not run alongside.
    if (!mayLeavePossible(r) || blockedByOneUnderWay(r)) {
        fail(r);
        return;
    }
    // While a required-to-fail recogniser is still Possible and active, the recognition is held;
    // that one's `fail` resumes it.
    if (waitsForRequiredFailures(r)) {
        r.waiting_ = true;
        r.waitingFor_ = state;
        return;
    }
    commit(r, state);
}

bool TouchRouter::mayLeavePossible(GestureRecognizer& r) {
    if (!r.canBegin()) return false;
    auto self = r.shared_from_this();
    if (auto delegate = r.delegate(); delegate && !delegate->gestureRecognizerShouldBegin(self)) {
        return false;
    }
    // The views between each touched view and the recogniser's own may keep the touch.
    const auto owner = r.view();
    for (const auto& touch : r.touches_) {
        // Each view from the touched one up to, not including, the recogniser's own view may veto;
        // a touch on the owner itself skips the loop.
        for (auto view = touch->view(); view && view != owner; view = view->superview()) {
            if (!view->allowsGestureRecognizerOfAncestor(r)) return false;
        }
    }
    return true;
}

bool TouchRouter::isActive(const GestureRecognizer& r) const {
    return std::any_of(active_.begin(), active_.end(),
                       [&](const auto& active) { return active.get() == &r; });
}

bool TouchRouter::waitsForRequiredFailures(const GestureRecognizer& r) const {
    // One that takes no part in these touches counts as failed.
    return std::any_of(r.requiredToFail_.begin(), r.requiredToFail_.end(), [&](const auto& weak) {
        auto other = weak.lock();
        // A required recogniser that is gone, disabled, already decided or not in `active_` does
        // not hold this one back.
        return other && other->enabled_ && other->state_ == State::Possible && isActive(*other);
    });
}

bool TouchRouter::dependsOn(const GestureRecognizer& r, const GestureRecognizer& other) {
    return std::any_of(r.requiredToFail_.begin(), r.requiredToFail_.end(),
                       [&](const auto& weak) { return weak.lock().get() == &other; });
}

bool TouchRouter::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    auto first = a.shared_from_this();
    auto second = b.shared_from_this();
    auto da = a.delegate();
    auto db = b.delegate();
    // Either delegate's agreement suffices, each asked with its own recogniser first.
    return (da && da->shouldRecognizeSimultaneouslyWithGestureRecognizer(first, second)) ||
           (db && db->shouldRecognizeSimultaneouslyWithGestureRecognizer(second, first));
}

bool TouchRouter::blockedByOneUnderWay(const GestureRecognizer& r) const {
    for (const auto& other : active_) {
        if (other.get() == &r || !isUnderWay(other->state_)) continue;
        if (sharesTouch(r.touches_, other->touches_) &&
            !simultaneous(const_cast<GestureRecognizer&>(r), *other)) {
            return true;
        }
    }
    return false;
}

void TouchRouter::commit(GestureRecognizer& r, State state) {
    auto self = r.shared_from_this();
    r.waiting_ = false;
    r.state_ = state;
    // Only the first recogniser to commit becomes a touch's claimant; later ones leave it in
    // place.
    for (const auto& touch : r.touches_) {
        if (touch->claimant_.expired()) touch->claimant_ = self;
    }
    // A copy is iterated, since the failures below run handlers and arbitration that may alter
    // `active_`.
    const auto others = active_;
    for (const auto& other : others) {
        if (other == self || other->state_ != State::Possible) continue;
        // Another still-Possible recogniser fails if it requires this one to fail, or shares a
        // touch without permission to run together.
        const bool excluded =
            dependsOn(*other, r) ||
            (sharesTouch(r.touches_, other->touches_) && !simultaneous(r, *other));
        if (excluded) fail(*other);
    }
    // Touches are claimed after rivals fail and before firing, so views hear their cancel before
    // this recogniser's action runs.
    if (r.cancelsTouchesInView_) claimTouches(r);
    r.fire();
}

void TouchRouter::fail(GestureRecognizer& r) {
    r.state_ = State::Failed;
    r.waiting_ = false;
    r.stopTimer();
    // Those waiting for this failure may go on now.
    const auto others = active_;
    for (const auto& other : others) {
        // A recogniser waiting on this one resumes with its stored target state once none of its
        // other required failures is pending, which may again fail or commit.
        if (!other->waiting_ || !dependsOn(*other, r) || waitsForRequiredFailures(*other)) continue;
        other->waiting_ = false;
        leavePossible(*other, other->waitingFor_);
    }
    // The failed recogniser may have been the last one delaying a held touch's began.
    releaseHeldTouches();
}

void TouchRouter::claimTouches(GestureRecognizer& r) {
    const Event event = currentEvent();
    for (const auto& touch : r.touches_) {
        if (touch->claimed_) continue;
        touch->claimed_ = true;
        // A touch whose view never heard its began, or has already heard its end, is claimed
        // without a cancel.
        if (!touch->beganDelivered_ || touch->endDelivered_) continue;
        touch->endDelivered_ = true;
        if (auto view = touch->view()) view->touchesCancelled({touch}, event);
    }
    // Held touches that are now claimed are dropped, so their view never hears them at all.
    std::erase_if(held_, [](const auto& touch) { return touch->claimed_; });
}

void TouchRouter::settle() {
    const auto active = active_;
    for (const auto& recognizer : active) {
        auto& r = *recognizer;
        // Recognisers still tracking a touch or waiting for failures are left as they are.
        if (r.numberOfTouches() > 0 || r.waiting_) continue;
        // A gesture that can no longer go anywhere (no finger down, nothing timed) has failed.
        if (r.state_ == State::Possible && !r.timer_) fail(r);
        if (!isOver(r.state_)) continue;
        // Finished recognisers are reset and leave `active_`, ready to take new touches.
        r.reset();
        std::erase(active_, recognizer);
    }
    releaseHeldTouches();
}

void TouchRouter::forget(GestureRecognizer& r) {
    // Reset first: the router's hold may be the last one.
    r.reset();
    std::erase_if(active_, [&](const auto& active) { return active.get() == &r; });
}

// Finger

Finger::Finger(std::shared_ptr<View> root) : root_(std::move(root)) {}

std::shared_ptr<View> Finger::down(Point point) {
    // Layout runs first so that hit testing sees current frames.
    if (root_) root_->layoutIfNeeded();
    // Identifiers come from the shared router's counter, so each finger's touch gets a new one.
    touch_ = std::make_shared<Touch>(TouchRouter::shared().nextTouch_++, point, now());
    TouchRouter::shared().sendEvent(root_, {touch_});
    return touch_->view();
}

void Finger::moveTo(Point point) {
    // A finger that never went down, or has already lifted or been cancelled, does nothing.
    if (!touch_ || !touch_->isDown()) return;
    touch_->moveTo(point, now());
    TouchRouter::shared().sendEvent(root_, {touch_});
}

void Finger::up() {
    if (!touch_ || !touch_->isDown()) return;
    touch_->setPhase(TouchPhase::Ended, now());
    TouchRouter::shared().sendEvent(root_, {touch_});
}

void Finger::cancel() {
    if (!touch_ || !touch_->isDown()) return;
    touch_->setPhase(TouchPhase::Cancelled, now());
    TouchRouter::shared().sendEvent(root_, {touch_});
}

// Taps

TapResult tap(const std::shared_ptr<View>& root, Point pointInRoot) {
    TapResult result;
    if (!root) {
        result.refusal = "no view under the point";
        return result;
    }
    root->layoutIfNeeded();
    if (!TouchRouter::takesNewTouches()) {
        // The finger still goes down and lifts, to be ignored on the one path every touch takes.
        Finger finger(root);
        finger.down(pointInRoot);
        finger.up();
        result.refusal = "a transition is drawn";
        return result;
    }
    result.hitView = root->hitTest(pointInRoot);
    if (!result.hitView) {
        result.refusal = "no view under the point";
        return result;
    }
    // Who would keep the touch, asked before the tap may change it (an action that disables
    // its own button).
    std::shared_ptr<View> handler;
    TouchHandling handling = TouchHandling::PassesOn;
    // Climbs from the hit view, stopping at `root`, to the first view that does not pass touches
    // on; `handling` stays PassesOn when there is none.
    for (auto view = result.hitView; view; view = view->superview()) {
        handling = view->touchHandling();
        if (handling != TouchHandling::PassesOn) {
            handler = view;
            break;
        }
        if (view == root) break;
    }

    Finger finger(root);
    finger.down(pointInRoot);
    finger.up();
    const auto& touch = finger.touch();

    // The receiver is the recogniser that claimed the touch or, failing that, the deepest one
    // still active or waiting for failures after the finger lifted.
    std::shared_ptr<GestureRecognizer> recognizer = touch->claimant();
    if (!recognizer) {
        for (const auto& weak : touch->gestureRecognizers()) {
            auto candidate = weak.lock();
            if (candidate && (candidate->isWaitingForFailures() ||
                              TouchRouter::shared().isActive(*candidate))) {
                recognizer = candidate;
                break;
            }
        }
    }
    if (recognizer) {
        result.receiver = recognizer->view();
    } else if (handler && handling == TouchHandling::Swallows) {
        result.refusal = "disabled control";
    } else if (handler && !touch->isClaimed()) {
        result.receiver = handler;
    }
    // Every result ends with a receiver or a refusal; a recogniser whose view has gone yields "no
    // receiver".
    if (!result.receiver && result.refusal.empty()) result.refusal = "no receiver";
    return result;
}

}  // namespace ui

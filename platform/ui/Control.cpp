/*
 * Tracks one touch on a control and turns it into highlight changes and control events sent to
 * registered actions. touchesBegan records the first touch. Moves and ends test its location
 * against the bounds grown by touchSlop on every side, and each transition calls setHighlighted
 * before sendActionsForControlEvents. The enabled, selected and highlighted flags feed state(),
 * and each real change calls stateDidChange. Actions hold their target weakly and are removed by
 * matching owner and event.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/GestureRecognizer.h"

namespace ui {

namespace {

bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void Control::setEnabled(bool enabled) {
    // Setting the same value does nothing, so stateDidChange runs only on a change.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlState Control::state() const {
    // Disabled outranks highlighted, which outranks selected.
    if (!enabled_) return ControlState::Disabled;
    if (highlighted_) return ControlState::Highlighted;
    if (selected_) return ControlState::Selected;
    return ControlState::Normal;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::addAction(const std::weak_ptr<void>& target, ControlEvent event, Invoke invoke) {
    // Duplicates are kept, so an action added twice runs twice.
    actions_.push_back({target, event, std::move(invoke)});
}

void Control::removeTarget(const std::shared_ptr<void>& target, ControlEvent event) {
    std::weak_ptr<void> weak = target;
    // Removes every action for this event whose target is the same object.
    std::erase_if(actions_, [&](const Action& action) {
        return action.event == event && sameOwner(action.target, weak);
    });
}

bool Control::hasActionsForControlEvent(ControlEvent event) const {
    return std::any_of(actions_.begin(), actions_.end(), [&](const Action& action) {
        // Actions whose target has expired are not counted here.
        return action.event == event && !action.target.expired();
    });
}

void Control::sendActionsForControlEvents(ControlEvent event) {
    // An action may add or remove actions, or release the last outside owner of this control.
    auto self = std::static_pointer_cast<Control>(weak_from_this().lock());
    std::vector<Invoke> matching;
    // The invokes are copied out first, so actions added or removed meanwhile do not affect this
    // dispatch.
    for (const Action& action : actions_) {
        if (action.event == event) matching.push_back(action.invoke);
    }
    for (const Invoke& invoke : matching)
        invoke(self);
}

TouchHandling Control::touchHandling() const {
    return enabled_ ? TouchHandling::Handles : TouchHandling::Swallows;
}

void Control::touchesBegan(const Touches& touches, const Event&) {
    // Only the first touch is tracked; new touches are ignored while one is tracked.
    if (!enabled_ || tracking_ || touches.empty()) return;
    tracking_ = touches.front();
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touches& touches, const Event&) {
    if (!tracking_ || !contains(touches, tracking_)) return;
    const bool wasInside = touchInside_;
    touchInside_ = isInsideWithSlop(tracking_->locationInView(this));
    setHighlighted(touchInside_);
    // Enter and exit are sent only when the touch crosses the slop boundary; inside or outside
    // follows on every move.
    if (touchInside_ != wasInside) {
        sendActionsForControlEvents(touchInside_ ? ControlEvent::TouchDragEnter
                                                 : ControlEvent::TouchDragExit);
    }
    sendActionsForControlEvents(touchInside_ ? ControlEvent::TouchDragInside
                                             : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const Touches& touches, const Event&) {
    if (!tracking_ || !contains(touches, tracking_)) return;
    touchInside_ = isInsideWithSlop(tracking_->locationInView(this));
    const bool inside = touchInside_;
    // Tracking and highlight are cleared before the up event is sent, so its actions see the
    // control at rest.
    tracking_.reset();
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside
                                       : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touches& touches, const Event&) {
    if (!tracking_ || !contains(touches, tracking_)) return;
    tracking_.reset();
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

bool Control::allowsGestureRecognizerOfAncestor(const GestureRecognizer& recognizer) const {
    const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    if (!tap) return true;
    // A disabled control swallows taps altogether.
    if (!enabled_) return false;
    // While enabled, blocks only an ancestor's single-tap, single-touch recognizers and lets other
    // tap recognizers through.
    return !(tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1);
}

bool Control::isInsideWithSlop(Point point) const {
    const Rect box = bounds();
    const double slop = touchSlop();
    // E.g. bounds 0,0,100,40 with slop 10 accept points within -10,-10,120,60.
    return Rect{box.x - slop, box.y - slop, box.width + 2 * slop, box.height + 2 * slop}.contains(
        point);
}

}  // namespace ui

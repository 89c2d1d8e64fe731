#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

namespace {

bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void Control::setEnabled(bool enabled) {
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
    actions_.push_back({target, event, std::move(invoke)});
}

void Control::removeTarget(const std::shared_ptr<void>& target, ControlEvent event) {
    std::weak_ptr<void> weak = target;
    std::erase_if(actions_, [&](const Action& action) {
        return action.event == event && sameOwner(action.target, weak);
    });
}

bool Control::hasActionsForControlEvent(ControlEvent event) const {
    return std::any_of(actions_.begin(), actions_.end(), [&](const Action& action) {
        return action.event == event && !action.target.expired();
    });
}

void Control::sendActionsForControlEvents(ControlEvent event) {
    // An action may add or remove actions, or release the last outside owner of this control.
    auto self = std::static_pointer_cast<Control>(weak_from_this().lock());
    std::vector<Invoke> matching;
    for (const Action& action : actions_) {
        if (action.event == event) matching.push_back(action.invoke);
    }
    for (const Invoke& invoke : matching)
        invoke(self);
}

void Control::touchesBegan() {
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesEnded() {
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

}  // namespace ui

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum class ControlEvent {
    TouchDown,
    TouchUpInside,
    TouchUpOutside,
    ValueChanged,
    TouchDragInside,
    TouchDragOutside,
    TouchDragEnter,
    TouchDragExit,
    TouchCancel,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd,
    EditingDidEndOnExit,
};

// The state whose title, colour or image a control shows. When several apply, disabled wins,
// then highlighted, then selected.
enum class ControlState { Normal, Highlighted, Disabled, Selected };

enum class ContentHorizontalAlignment { Center, Left, Right };

// The base of the views that send actions to targets: buttons and text fields. A target is
// held weakly and its member function is called through the pointer, so a subclass's override
// of a virtual action runs; an action whose target is gone does nothing. Adding the same pair
// twice sends it twice.
class Control : public View {
  public:
    using View::View;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);

    // `target` is a shared_ptr or weak_ptr (see `weakAction`); the action takes nothing or the
    // sender.
    template <class Target, class T>
    void addTarget(const Target& target, void (T::*action)(), ControlEvent event) {
        addAction(target, event,
                  [call = weakAction(target, action)](const std::shared_ptr<Control>&) { call(); });
    }
    template <class Target, class T>
    void addTarget(const Target& target, void (T::*action)(const std::shared_ptr<Control>&),
                   ControlEvent event) {
        addAction(target, event, weakAction(target, action));
    }
    // Forgets every action of `target` for `event`.
    void removeTarget(const std::shared_ptr<void>& target, ControlEvent event);
    bool hasActionsForControlEvent(ControlEvent event) const;

    // Runs the actions registered for `event`, in the order they were added.
    void sendActionsForControlEvents(ControlEvent event);

    // Touch tracking. An enabled control follows the first finger that goes down on it:
    // TouchDown and highlighted; while it moves, TouchDragInside or TouchDragOutside (with
    // TouchDragEnter or TouchDragExit as it crosses) and highlighted only while inside; on
    // lifting, TouchUpInside when inside, else TouchUpOutside; on cancelling, TouchCancel.
    // "Inside" is the bounds grown by `touchSlop()` on every side, as a finger is broad. A
    // disabled control keeps the touches and does nothing.
    TouchHandling touchHandling() const override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;
    bool isTracking() const { return tracking_ != nullptr; }
    // Whether the tracked finger is inside (see above).
    bool isTouchInside() const { return touchInside_; }
    static constexpr double touchSlop() { return 70; }
    // An enabled control's own tap wins over an ancestor's single tap of one finger; a disabled
    // one keeps every tap from its ancestors.
    bool allowsGestureRecognizerOfAncestor(const GestureRecognizer& recognizer) const override;

  protected:
    // State changes that alter what the control shows.
    virtual void stateDidChange() {}
    // What was set for `state`, else for Normal, else nothing.
    template <class Value>
    static std::optional<Value> valueForState(const std::map<ControlState, Value>& values,
                                              ControlState state) {
        if (auto found = values.find(state); found != values.end()) return found->second;
        if (auto normal = values.find(ControlState::Normal); normal != values.end()) {
            return normal->second;
        }
        return std::nullopt;
    }

  private:
    using Invoke = std::function<void(const std::shared_ptr<Control>&)>;
    struct Action {
        std::weak_ptr<void> target;
        ControlEvent event;
        Invoke invoke;
    };
    void addAction(const std::weak_ptr<void>& target, ControlEvent event, Invoke invoke);
    bool isInsideWithSlop(Point point) const;

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    std::shared_ptr<Touch> tracking_;
    bool touchInside_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    std::vector<Action> actions_;
};

}  // namespace ui

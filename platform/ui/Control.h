#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum class ControlEvent {
    TouchDown,
    TouchUpInside,
    TouchUpOutside,
    ValueChanged,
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

    // A finger going down on the control and lifting inside it, as the tap dispatch delivers
    // them to an enabled control: highlight and TouchDown, then unhighlight and TouchUpInside.
    virtual void touchesBegan();
    virtual void touchesEnded();

  protected:
    // State changes that alter what the control shows.
    virtual void stateDidChange() {}

  private:
    using Invoke = std::function<void(const std::shared_ptr<Control>&)>;
    struct Action {
        std::weak_ptr<void> target;
        ControlEvent event;
        Invoke invoke;
    };
    void addAction(const std::weak_ptr<void>& target, ControlEvent event, Invoke invoke);

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    std::vector<Action> actions_;
};

}  // namespace ui

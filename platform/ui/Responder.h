#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/ui/Touch.h"

namespace ui {

// Base of views, controllers and the application delegate. Being first responder means
// holding the keyboard focus; at most one responder per window holds it.
class Responder {
  public:
    virtual ~Responder() = default;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }

    // Touches delivered to this responder; `touches` are those whose phase changed, `event`
    // holds every touch that is down. A responder that does not handle them passes them on to
    // its next responder, as these defaults do.
    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);
};

// A target's member function as a callable that holds the target weakly: once the target is
// gone, calling it does nothing. `target` is a shared_ptr or weak_ptr to the target or to one
// of its bases (`weak_from_this()` inside a view subclass), so the member function may belong
// to a subclass; a target that turns out not to be one does nothing. The call goes through the
// member pointer, so a virtual action runs the target's own override.
template <class Target, class T, class... Args>
std::function<void(Args...)> weakAction(const Target& target, void (T::*action)(Args...)) {
    using Element = typename Target::element_type;
    std::weak_ptr<Element> weak = target;
    return [weak, action](Args... args) {
        auto strong = weak.lock();
        if (!strong) return;
        T* object = nullptr;
        if constexpr (std::is_base_of_v<T, Element>) {
            object = strong.get();
        } else {
            object = dynamic_cast<T*>(strong.get());
        }
        if (object) (object->*action)(std::forward<Args>(args)...);
    };
}

}  // namespace ui

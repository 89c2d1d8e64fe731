#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/ui/Responder.h"

namespace ui {

// Creates objects by class name with their plain initialiser, as the application's delegate and
// the tab list's screens are named in configuration. Classes are registered explicitly by an
// app-level function: self-registering static objects would be dropped by the linker when
// nothing else references their object file.
class ClassRegistry {
  public:
    // The registry the application consults when it starts its delegate.
    static ClassRegistry& shared();

    template <class T>
    void registerClass(const std::string& name) {
        static_assert(std::is_base_of_v<Responder, T>, "only responders are created by name");
        factories_[name] = [] { return std::make_shared<T>(); };
    }

    // A new instance of the class registered under `name`, or nullptr when none is.
    std::shared_ptr<Responder> create(const std::string& name) const;

    // `create` narrowed to `T`; nullptr when unknown or of another class.
    template <class T>
    std::shared_ptr<T> createAs(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(create(name));
    }

    bool contains(const std::string& name) const { return factories_.count(name) != 0; }

  private:
    std::map<std::string, std::function<std::shared_ptr<Responder>()>> factories_;
};

}  // namespace ui

// Registers `T` under its own spelling: UI_REGISTER_CLASS(registry, HomeViewController).
#define UI_REGISTER_CLASS(registry, T) (registry).registerClass<T>(#T)

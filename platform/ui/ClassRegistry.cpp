/*
 * Builds responders by registered class name and chooses the registry the process uses.
 */
#include "platform/ui/ClassRegistry.h"

#include "platform/core/StandIn.h"

namespace ui {

ClassRegistry& ClassRegistry::shared() {
    // A registry returned by `current()` takes precedence over the function-local static.
    if (auto* standIn = ns::StandIn<ClassRegistry>::current()) return *standIn;
    static ClassRegistry registry;
    return registry;
}

std::shared_ptr<Responder> ClassRegistry::create(const std::string& name) const {
    auto found = factories_.find(name);
    if (found == factories_.end()) return nullptr;
    return found->second();
}

}  // namespace ui

#include "platform/ui/ClassRegistry.h"

namespace ui {

ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry registry;
    return registry;
}

std::shared_ptr<Responder> ClassRegistry::create(const std::string& name) const {
    auto found = factories_.find(name);
    if (found == factories_.end()) return nullptr;
    return found->second();
}

}  // namespace ui

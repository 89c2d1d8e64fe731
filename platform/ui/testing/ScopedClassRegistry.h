#pragma once

#include "platform/core/testing/ScopedStandIn.h"
#include "platform/ui/ClassRegistry.h"

namespace ui::testing {

// A class registry of its own, empty at first, for as long as it lives: the classes a test or
// a script registers are gone with it.
class ScopedClassRegistry {
  public:
    ScopedClassRegistry() : registry_(std::make_unique<ClassRegistry>()) {}

  private:
    ns::testing::ScopedStandIn<ClassRegistry> registry_;
};

}  // namespace ui::testing

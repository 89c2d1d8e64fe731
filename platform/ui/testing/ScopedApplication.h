#pragma once

#include "platform/core/testing/ScopedStandIn.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarItem.h"

namespace ui::testing {

// An application of its own, as a fresh launch finds it (no delegate, no windows, portrait),
// with the tab items' look of its own, for as long as it lives. When it goes it lets go of its
// windows first, while it is still the shared one, as their views may ask for it as they go.
class ScopedApplication {
  public:
    ScopedApplication()
        : appearance_(std::make_unique<TabBarItemAppearance>()),
          application_(std::unique_ptr<Application>(new Application())) {}
    ~ScopedApplication() { application_.get().resetForTesting(); }
    ScopedApplication(const ScopedApplication&) = delete;
    ScopedApplication& operator=(const ScopedApplication&) = delete;

    Application& application() const { return application_.get(); }

  private:
    ns::testing::ScopedStandIn<TabBarItemAppearance> appearance_;
    ns::testing::ScopedStandIn<Application> application_;
};

}  // namespace ui::testing

#pragma once

#include "platform/core/testing/ScopedStandIn.h"
#include "platform/foundation/UserDefaults.h"

namespace ns::testing {

// User defaults of their own, read on first use from the sandbox current then, for as long as
// it lives.
class ScopedUserDefaults {
  public:
    ScopedUserDefaults() : standIn_(std::unique_ptr<UserDefaults>(new UserDefaults())) {}

  private:
    ScopedStandIn<UserDefaults> standIn_;
};

}  // namespace ns::testing

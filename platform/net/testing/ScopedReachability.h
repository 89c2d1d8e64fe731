#pragma once

#include "platform/net/Reachability.h"

namespace net::testing {

// The real check with no server host named, for as long as it lives; the host and override
// before come back when it goes.
class ScopedReachability {
  public:
    ScopedReachability() : previous_(Reachability::exchangeSettings({})) {}
    ~ScopedReachability() { Reachability::exchangeSettings(std::move(previous_)); }
    ScopedReachability(const ScopedReachability&) = delete;
    ScopedReachability& operator=(const ScopedReachability&) = delete;

  private:
    Reachability::Settings previous_;
};

}  // namespace net::testing

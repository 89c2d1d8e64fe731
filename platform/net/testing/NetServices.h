#pragma once

#include <string>
#include <vector>

#include "platform/net/testing/ScopedHttpClient.h"
#include "platform/net/testing/ScopedReachability.h"

namespace net::testing {

// The network's services of its own, for the environments of the areas that use it: an HTTP
// client and reachability settings. Requests in flight are work left behind.
class NetServices {
  public:
    bool settled() const { return http_.client().inFlightCount() == 0; }
    void addLeftovers(std::vector<std::string>& phrases) const;

  private:
    ScopedHttpClient http_;
    ScopedReachability reachability_;
};

}  // namespace net::testing

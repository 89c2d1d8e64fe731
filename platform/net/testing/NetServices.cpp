/*
 * Reports the scoped client's requests still in flight as a leftover, the same count that decides
 * settled.
 */
#include "platform/net/testing/NetServices.h"

#include "platform/core/testing/TaskEnvironment.h"

namespace net::testing {

void NetServices::addLeftovers(std::vector<std::string>& phrases) const {
    ns::testing::addLeftoverCount(phrases, http_.client().inFlightCount(), "request in flight",
                                  "requests in flight");
}

}  // namespace net::testing

#pragma once

#include <string>

#include "app/frame/AppConfig.h"
#include "app/frame/Network.h"
#include "platform/core/testing/ScopedStandIn.h"
#include "platform/share/testing/ScopedSocialShare.h"

namespace frame::testing {

// The app's server address set to `serverBaseUrl` (empty: the built-in one, or
// VANTORO_SERVER_BASE_URL) for as long as it lives; the address before comes back when it goes.
class ScopedServerAddress {
  public:
    explicit ScopedServerAddress(std::string serverBaseUrl = "")
        : previous_(AppConfig::setServerBaseURLForTesting(std::move(serverBaseUrl))) {}
    ~ScopedServerAddress() { AppConfig::setServerBaseURLForTesting(std::move(previous_)); }
    ScopedServerAddress(const ScopedServerAddress&) = delete;
    ScopedServerAddress& operator=(const ScopedServerAddress&) = delete;

  private:
    std::string previous_;
};

// What the app keeps process-wide besides the platform, fresh for a test: the server address,
// the network's time limits and the sharing service.
class FrameServices {
  public:
    FrameServices() : network_(std::make_unique<Network>()) {}

  private:
    ScopedServerAddress server_;
    ns::testing::ScopedStandIn<Network> network_;
    share::testing::ScopedSocialShare share_;
};

}  // namespace frame::testing

#pragma once

#include "platform/core/testing/ScopedStandIn.h"
#include "platform/share/SocialShare.h"

namespace share::testing {

// A sharing service of its own, with nothing registered or shared, for as long as it lives.
class ScopedSocialShare {
  public:
    ScopedSocialShare() : service_(std::make_unique<SocialShare>()) {}

    SocialShare& service() const { return service_.get(); }

  private:
    ns::testing::ScopedStandIn<SocialShare> service_;
};

}  // namespace share::testing

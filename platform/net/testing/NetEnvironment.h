#pragma once

#include <string>
#include <vector>

#include "platform/core/testing/TaskEnvironment.h"
#include "platform/net/testing/NetServices.h"

namespace net::testing {

// The task environment with the network's services of its own (see NetServices).
class NetEnvironment : public ns::testing::TaskEnvironment {
  public:
    ~NetEnvironment() override { stopBackgroundWork(); }

    bool settled() const override { return TaskEnvironment::settled() && net_.settled(); }

  protected:
    void addLeftovers(std::vector<std::string>& phrases) const override {
        TaskEnvironment::addLeftovers(phrases);
        net_.addLeftovers(phrases);
    }

  private:
    NetServices net_;
};

}  // namespace net::testing

#pragma once

#include <filesystem>
#include <optional>

#include "platform/core/testing/TaskEnvironment.h"
#include "platform/foundation/testing/ScopedBundleRoot.h"
#include "platform/foundation/testing/ScopedSandbox.h"
#include "platform/foundation/testing/ScopedUserDefaults.h"

namespace ns::testing {

// The task environment with the foundation's services of its own: a sandbox (see
// ScopedSandbox), user defaults read from it, and the main bundle's folder put back when it
// goes.
class FoundationEnvironment : public TaskEnvironment {
  public:
    explicit FoundationEnvironment(std::optional<std::filesystem::path> sandbox = std::nullopt)
        : sandbox_(std::move(sandbox)) {}
    ~FoundationEnvironment() override { stopBackgroundWork(); }

    const std::filesystem::path& sandbox() const { return sandbox_.root(); }

  private:
    ScopedSandbox sandbox_;
    ScopedBundleRoot bundle_;
    ScopedUserDefaults defaults_;
};

}  // namespace ns::testing

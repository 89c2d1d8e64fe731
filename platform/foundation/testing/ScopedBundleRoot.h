#pragma once

#include <filesystem>
#include <optional>

#include "platform/foundation/Bundle.h"

namespace ns::testing {

// The main bundle reads its resources from `root` (without one: where it read them before)
// for as long as it lives; its folder before comes back then.
class ScopedBundleRoot {
  public:
    explicit ScopedBundleRoot(std::optional<std::filesystem::path> root = std::nullopt)
        : previous_(Bundle::main().resourceRoot()) {
        if (root) Bundle::main().setResourceRoot(*root);
    }
    ~ScopedBundleRoot() { Bundle::main().setResourceRoot(previous_); }
    ScopedBundleRoot(const ScopedBundleRoot&) = delete;
    ScopedBundleRoot& operator=(const ScopedBundleRoot&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace ns::testing

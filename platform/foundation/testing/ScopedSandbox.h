#pragma once

#include <filesystem>
#include <optional>

namespace ns::testing {

// A sandbox of its own for as long as it lives: `root` (created when missing and kept
// afterwards, for a script whose records are looked at later), or without one a fresh
// temporary folder, removed when it goes. The root before comes back then.
class ScopedSandbox {
  public:
    explicit ScopedSandbox(std::optional<std::filesystem::path> root = std::nullopt);
    ~ScopedSandbox();
    ScopedSandbox(const ScopedSandbox&) = delete;
    ScopedSandbox& operator=(const ScopedSandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }

  private:
    std::optional<std::filesystem::path> previous_;
    std::filesystem::path root_;
    bool temporary_;
};

}  // namespace ns::testing

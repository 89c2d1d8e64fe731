/*
 * Swaps in a sandbox root of its own on construction and puts the earlier one back on destruction.
 * exchangeRoot(nullopt) saves the old root first, before the new root's folders are created.
 */
#include "platform/foundation/testing/ScopedSandbox.h"

#include <system_error>

#include "platform/foundation/Sandbox.h"

namespace ns::testing {

ScopedSandbox::ScopedSandbox(std::optional<std::filesystem::path> root)
    : previous_(Sandbox::exchangeRoot(std::nullopt)), temporary_(!root) {
    if (root) {
        root_ = *root;
        Sandbox::setRoot(root_);
    } else {
        root_ = Sandbox::makeTemporaryRootForTesting();
    }
}

ScopedSandbox::~ScopedSandbox() {
    Sandbox::exchangeRoot(previous_);
    if (!temporary_) return;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

}  // namespace ns::testing

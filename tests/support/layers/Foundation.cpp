/*
 * Makes the foundation environment, which has a sandbox but no screen, so the size is ignored.
 */
#include "platform/foundation/testing/FoundationEnvironment.h"
#include "tests/support/EnvironmentLayer.h"

namespace test {

std::unique_ptr<ns::testing::TaskEnvironment> makeLayerEnvironment(ui::Size,
                                                                   std::filesystem::path& sandbox) {
    auto environment = std::make_unique<ns::testing::FoundationEnvironment>();
    // Copied out so that Environment::sandbox() can report it.
    sandbox = environment->sandbox();
    return environment;
}

}  // namespace test

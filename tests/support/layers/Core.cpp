/*
 * Makes a bare core environment; screen and sandbox are ignored, so Environment::sandbox() stays
 * empty.
 */
#include "tests/support/EnvironmentLayer.h"

namespace test {

std::unique_ptr<ns::testing::TaskEnvironment> makeLayerEnvironment(ui::Size,
                                                                   std::filesystem::path&) {
    return std::make_unique<ns::testing::TaskEnvironment>();
}

}  // namespace test

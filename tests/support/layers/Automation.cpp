/*
 * Builds the automation platform on the test's screen, copying out its sandbox, and gives the app
 * driver that same environment.
 */
#include "platform/automation/testing/PlatformEnvironment.h"
#include "tests/support/EnvironmentLayer.h"
#include "tests/support/TestEnvironment.h"

namespace test {

std::unique_ptr<ns::testing::TaskEnvironment> makeLayerEnvironment(ui::Size screen,
                                                                   std::filesystem::path& sandbox) {
    return makeOnScreen<automation::testing::PlatformEnvironment>(screen, sandbox);
}

automation::DriverEnvironment& Environment::platform() {
    // The cast holds because this binary's world_ always comes from the function above.
    return static_cast<automation::testing::PlatformEnvironment&>(*world_);
}

}  // namespace test

#include "platform/automation/PlatformEnvironment.h"
#include "tests/support/EnvironmentLayer.h"
#include "tests/support/TestEnvironment.h"

namespace test {

std::unique_ptr<ns::testing::TaskEnvironment> makeLayerEnvironment(ui::Size screen,
                                                                   std::filesystem::path& sandbox) {
    return makeOnScreen<automation::PlatformEnvironment>(screen, sandbox);
}

automation::PlatformEnvironment& Environment::platform() {
    return static_cast<automation::PlatformEnvironment&>(*world_);
}

}  // namespace test

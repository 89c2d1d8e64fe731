/*
 * Builds the environment for binaries that link the app: the automation platform plus the frame's
 * process-wide services, whose windows are released while those services still exist.
 */
#include "app/frame/testing/FrameServices.h"
#include "platform/automation/testing/PlatformEnvironment.h"
#include "tests/support/EnvironmentLayer.h"
#include "tests/support/TestEnvironment.h"

namespace test {

// The whole platform with what the app itself keeps process-wide.
using AppEnvironment =
    WithServices<automation::testing::PlatformEnvironment, frame::testing::FrameServices>;

std::unique_ptr<ns::testing::TaskEnvironment> makeLayerEnvironment(ui::Size screen,
                                                                   std::filesystem::path& sandbox) {
    return makeOnScreen<AppEnvironment>(screen, sandbox);
}

automation::DriverEnvironment& Environment::platform() {
    // The cast holds because this binary's world_ always comes from makeLayerEnvironment above,
    // and AppEnvironment derives from PlatformEnvironment.
    return static_cast<automation::testing::PlatformEnvironment&>(*world_);
}

}  // namespace test

/*
 * Builds the user interface environment on the test's screen, copying out its sandbox, for
 * binaries that link no higher area.
 */
#include "platform/ui/testing/UiEnvironment.h"
#include "tests/support/EnvironmentLayer.h"

namespace test {

std::unique_ptr<ns::testing::TaskEnvironment> makeLayerEnvironment(ui::Size screen,
                                                                   std::filesystem::path& sandbox) {
    return makeOnScreen<ui::testing::UiEnvironment>(screen, sandbox);
}

}  // namespace test

/*
 * Builds the user interface environment with the social share service beside it; WithServices
 * releases the windows before that service goes.
 */
#include "platform/share/testing/ScopedSocialShare.h"
#include "platform/ui/testing/UiEnvironment.h"
#include "tests/support/EnvironmentLayer.h"

namespace test {

std::unique_ptr<ns::testing::TaskEnvironment> makeLayerEnvironment(ui::Size screen,
                                                                   std::filesystem::path& sandbox) {
    using ShareEnvironment =
        WithServices<ui::testing::UiEnvironment, share::testing::ScopedSocialShare>;
    return makeOnScreen<ShareEnvironment>(screen, sandbox);
}

}  // namespace test

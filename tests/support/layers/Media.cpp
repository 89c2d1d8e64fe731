/*
 * Builds the media environment on the test's screen and copies its sandbox out to Environment.
 */
#include "platform/media/testing/MediaEnvironment.h"
#include "tests/support/EnvironmentLayer.h"

namespace test {

std::unique_ptr<ns::testing::TaskEnvironment> makeLayerEnvironment(ui::Size screen,
                                                                   std::filesystem::path& sandbox) {
    return makeOnScreen<media::testing::MediaEnvironment>(screen, sandbox);
}

}  // namespace test

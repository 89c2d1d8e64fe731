#include "app/frame/testing/TabRoots.h"
#include "tests/app/frame/FrameTestSupport.h"

// The frame alone: every tab a placeholder.
void frametest::wireForTests() {
    frame::testing::wirePlaceholderTabs();
}

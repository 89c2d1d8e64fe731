#include "app/AppWiring.h"
#include "tests/app/frame/FrameTestSupport.h"

// The whole app: this binary looks at what a launch of it maps, in a process of its own.
void frametest::wireForTests() {
    wireApp();
}

#include "app/AppWiring.h"
#include "tests/app/frame/FrameTestSupport.h"

// The whole app, wired as the executable wires it.
void frametest::wireForTests() {
    wireApp();
}

#include "app/college/CollegeViewController.h"
#include "app/frame/testing/TabRoots.h"
#include "tests/app/frame/FrameTestSupport.h"

// This tab among placeholders for the others.
void frametest::wireForTests() {
    frame::testing::wireWithTab<CollegeViewController>("CollegeViewController");
}

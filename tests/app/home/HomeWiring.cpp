#include "app/frame/testing/TabRoots.h"
#include "app/home/HomeViewController.h"
#include "tests/app/frame/FrameTestSupport.h"

// This tab among placeholders for the others.
void frametest::wireForTests() {
    frame::testing::wireWithTab<HomeViewController>("HomeViewController");
}

#include "app/frame/testing/TabRoots.h"
#include "app/products/ProductViewController.h"
#include "tests/app/frame/FrameTestSupport.h"

// This tab among placeholders for the others.
void frametest::wireForTests() {
    frame::testing::wireWithTab<ProductViewController>("ProductViewController");
}

#include "app/frame/ScreenFactories.h"
#include "app/frame/testing/TabRoots.h"
#include "app/personal/PersonalScreens.h"
#include "app/personal/PersonalViewController.h"
#include "tests/app/frame/FrameTestSupport.h"

// This tab among placeholders for the others, with the screens it gives the other tabs.
void frametest::wireForTests() {
    frame::testing::wireWithTab<PersonalViewController>("PersonalViewController");
    providePersonalScreens(ScreenFactories::shared());
}

#pragma once

struct ScreenFactories;

// Puts the personal tab's screens that other tabs open (the message list and a message's page)
// into `screens`.
void providePersonalScreens(ScreenFactories& screens);

#pragma once

#include <string>

// The app's composition root, the one place that names every tab. The executable calls it
// before the application starts, and so does every test that launches the whole app, so the
// two are wired alike.
//
// It registers with ui::ClassRegistry the classes that the bundle and the launch name: the
// application delegate ("AppDelegate") and the four screens of the tab list in Vantoro.plist.
// And it fills in ScreenFactories, through which a screen opens another tab's screens.
void wireApp();

// The application delegate's class, as the launch names it.
inline constexpr const char* kAppDelegateClassName = "AppDelegate";

// Points the app at another server: it reads its address from the environment when nothing
// overrides it.
void pointAppAt(const std::string& serverBaseUrl);

#pragma once

#include "platform/ui/TabBarController.h"

// The main frame once a user counts as signed in. Its four tabs come from the bundle's tab
// list "Vantoro.plist": under "Home", "College", "Product" and "Personal" (always in this
// order, whatever the file's order) each entry names the root screen's class
// ("ControllerName"), its title ("TitleName") and the tab's two images ("Image",
// "SelectImage"). Each root lives in its own navigation stack.
//
// The tab list is part of the app: the home screen selects the college tab by its index, so a
// skipped tab would break it. A missing list, entry or class therefore stops the app at once
// with a message saying what is missing.
class RootTabBarController : public ui::TabBarController {
  public:
    void viewDidLoad() override;
};

#pragma once

#include "platform/ui/ViewController.h"

// The base of the tab roots and of the pages with a title bar: a white screen under which the
// platform's navigation bar never shows, since every screen lays its own title bar.
class RootViewController : public ui::ViewController {
  public:
    void viewDidLoad() override;
    // Hides the navigation bar each time, so that it stays hidden when a pushed page that
    // showed it is popped.
    void viewWillAppear(bool animated) override;
};

#pragma once

#include "app/frame/RootViewController.h"

// The college tab's root screen, the tab at index 1 (the home screen selects it by that index).
class CollegeViewController : public RootViewController {
  public:
    // Only the course page may turn the app sideways: coming back here turns that off again.
    void viewWillAppear(bool animated) override;
};

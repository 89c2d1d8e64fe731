/*
 * Turns rotation off through the app delegate each time the college tab's screen is about to
 * appear.
 */
#include "app/frame/TabRoots.h"

#include "app/frame/AppDelegate.h"
#include "platform/ui/Application.h"

void CollegeViewController::viewWillAppear(bool animated) {
    RootViewController::viewWillAppear(animated);
    if (auto delegate =
            std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate())) {
        delegate->setAllowRotation(false);
    }
}

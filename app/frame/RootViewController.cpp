/*
 * Paints each screen white once its view loads, and hides any enclosing navigation bar, without
 * animation, every time the screen is about to appear.
 */
#include "app/frame/RootViewController.h"

#include "platform/ui/NavigationController.h"

void RootViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
}

void RootViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

/*
 * Makes the app's screen and delegate classes known to ui::ClassRegistry, so they can be created
 * from their names.
 */
#include "app/frame/AppClasses.h"

#include "app/frame/AppDelegate.h"
#include "app/frame/LoginViewController.h"
#include "app/frame/TabRoots.h"
#include "app/personal/LatestNewsVC.h"
#include "app/personal/NewDetailViewController.h"
#include "platform/ui/ClassRegistry.h"

// Must run before anything asks the registry for these names. The eight classes are registered
// into the shared registry, one macro call each.
void registerAppClasses() {
    auto& registry = ui::ClassRegistry::shared();
    UI_REGISTER_CLASS(registry, AppDelegate);
    UI_REGISTER_CLASS(registry, HomeViewController);
    UI_REGISTER_CLASS(registry, CollegeViewController);
    UI_REGISTER_CLASS(registry, ProductViewController);
    UI_REGISTER_CLASS(registry, PersonalViewController);
    UI_REGISTER_CLASS(registry, LoginViewController);
    UI_REGISTER_CLASS(registry, LatestNewsVC);
    UI_REGISTER_CLASS(registry, NewDetailViewController);
}

/*
 * Registers the application delegate and the four tab screens with the shared class registry, then
 * hands the shared ScreenFactories to the personal screens' provider. pointAppAt only sets an
 * environment variable.
 */
#include "app/AppWiring.h"

#include <cstdlib>

#include "app/college/CollegeViewController.h"
#include "app/frame/AppDelegate.h"
#include "app/frame/ScreenFactories.h"
#include "app/home/HomeViewController.h"
#include "app/personal/PersonalScreens.h"
#include "app/personal/PersonalViewController.h"
#include "app/products/ProductViewController.h"
#include "platform/ui/ClassRegistry.h"

void wireApp() {
    auto& registry = ui::ClassRegistry::shared();
    UI_REGISTER_CLASS(registry, AppDelegate);
    UI_REGISTER_CLASS(registry, HomeViewController);
    UI_REGISTER_CLASS(registry, CollegeViewController);
    UI_REGISTER_CLASS(registry, ProductViewController);
    UI_REGISTER_CLASS(registry, PersonalViewController);

    providePersonalScreens(ScreenFactories::shared());
}

void pointAppAt(const std::string& serverBaseUrl) {
    // The last argument, 1, makes setenv replace any address already in the environment.
    setenv("VANTORO_SERVER_BASE_URL", serverBaseUrl.c_str(), 1);
}

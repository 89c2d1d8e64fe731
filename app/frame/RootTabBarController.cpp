/*
 * Builds the root tab bar from a property list in the main bundle. Four fixed keys, each naming a
 * screen class, a title and two images, become navigation-wrapped tabs in that order. A missing
 * list, a missing entry or an unknown class logs an error and aborts, so a broken bundle stops the
 * app when the tab bar loads instead of showing a partial bar. The item title colours are set on
 * the shared appearance, so they reach every tab bar item.
 */
#include "app/frame/RootTabBarController.h"

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app/frame/Theme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace {

[[noreturn]] void refuseToStart(const std::string& reason) {
    ns::log(ns::LogLevel::Error, "Vantoro cannot build its tab bar: " + reason);
    // abort ends the process at once, without unwinding the stack.
    std::abort();
}

std::shared_ptr<ui::Image> originalImage(const nlohmann::json& entry, std::string_view key) {
    // A missing or non-text key becomes an empty name; a name with no image gives null, and the
    // item gets no image.
    auto image = ui::Image::named(ns::textValue(entry, key).value_or(""));
    // AlwaysOriginal keeps the picture's own colours instead of the tab bar's tint.
    return image ? image->imageWithRenderingMode(ui::Image::RenderingMode::AlwaysOriginal)
                 : nullptr;
}

std::shared_ptr<ui::NavigationController> makeTab(const nlohmann::json& tabList, const char* key) {
    const auto found = tabList.find(key);
    // An entry that exists but is not an object aborts the same way as a missing one.
    if (found == tabList.end() || !found->is_object()) {
        refuseToStart(std::string("the tab list Vantoro.plist has no entry \"") + key + "\"");
    }
    const nlohmann::json& entry = *found;
    const auto className = ns::textValue(entry, "ControllerName").value_or("");
    auto root = ui::ClassRegistry::shared().createAs<ui::ViewController>(className);
    if (!root) {
        refuseToStart(std::string("the entry \"") + key + "\" names \"" + className +
                      "\", which is no screen class of the app");
    }

    auto navigation = ui::NavigationController::initWithRootViewController(root);
    const auto title = ns::textValue(entry, "TitleName").value_or("");
    // One title serves both the screen's navigation bar and its tab item.
    root->navigationItem().setTitle(title);
    navigation->tabBarItem().setTitle(title);
    navigation->tabBarItem().setImage(originalImage(entry, "Image"));
    navigation->tabBarItem().setSelectedImage(originalImage(entry, "SelectImage"));
    return navigation;
}

}  // namespace

void RootTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();

    const auto tabList = ns::Bundle::main().propertyList("Vantoro");
    if (!tabList || !tabList->is_object()) {
        refuseToStart("the bundle has no readable tab list Vantoro.plist in " +
                      ns::Bundle::main().resourceRoot().string());
    }
    std::vector<std::shared_ptr<ui::ViewController>> tabs;
    // The order of these keys is the order of the tabs.
    for (const char* key : {"Home", "College", "Product", "Personal"}) {
        tabs.push_back(makeTab(*tabList, key));
    }

    tabBar()->setBackgroundColor(ui::Color::white());
    auto& appearance = ui::TabBarItem::appearance();
    appearance.setTitleTextColor(ui::Color::black(), ui::ControlState::Normal);
    appearance.setTitleTextColor(ThemeBlue(), ui::ControlState::Selected);
    // The tabs are installed last, after the bar and item styling.
    setViewControllers(tabs);
}

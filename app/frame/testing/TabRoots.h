#pragma once

#include <nlohmann/json.hpp>

#include "app/frame/AppDelegate.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonValue.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/ViewController.h"

namespace frame::testing {

// A tab's root in a test that builds the frame and at most one tab: an empty screen, which the
// tab bar shows under the tab's own title and icon.
class PlaceholderRoot : public ui::ViewController {};

// Wires the app as far as its tab bar without the tabs: the application delegate, and an empty
// placeholder under every root class name that the bundle's tab list names. A tab's tests then
// register their own tab's root over its placeholder (see `wireWithTab`).
inline void wirePlaceholderTabs() {
    auto& registry = ui::ClassRegistry::shared();
    UI_REGISTER_CLASS(registry, AppDelegate);
    const auto tabList = ns::Bundle::main().propertyList("Vantoro");
    if (!tabList || !tabList->is_object()) return;
    for (const auto& entry : *tabList) {
        const auto className = ns::textValue(entry, "ControllerName");
        if (className) registry.registerClass<PlaceholderRoot>(*className);
    }
}

// The same with one tab of the app in place: `Root` under `className`.
template <class Root>
void wireWithTab(const std::string& className) {
    wirePlaceholderTabs();
    ui::ClassRegistry::shared().registerClass<Root>(className);
}

}  // namespace frame::testing

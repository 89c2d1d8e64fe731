/*
 * Shows one child controller at a time in a full-size container, with a tab bar laid over the
 * bottom edge. `loadView` builds a container whose layout pass calls back into `layoutContent`,
 * routes taps on the bar to `setSelectedIndex`, and then installs the selected view. Both
 * `setViewControllers` and `setSelectedIndex` go through `select`. It moves the bar's highlight,
 * runs the appearance transition and swaps the content view. `tabs_` and `selectedIndex_` are the
 * shared state, and `selectedViewController` returns nullptr whenever the index is outside
 * `tabs_`.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

// The tab bar controller's own view: keeps the tab and the bar placed when its size changes.
class TabContainerView : public View {
  public:
    TabContainerView(const Rect& frame, std::weak_ptr<TabBarController> owner)
        : View(frame), owner_(std::move(owner)) {}

    void layoutSubviews() override {
        View::layoutSubviews();
        // Runs after the base layout so each size change re-places the content and the bar; once
        // the controller is gone the weak reference makes this a no-op.
        if (auto owner = owner_.lock()) owner->layoutContent();
    }

  private:
    std::weak_ptr<TabBarController> owner_;
};

}  // namespace

TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {}

void TabBarController::loadView() {
    // `shared_from_this` requires that the controller is already owned by a shared_ptr when its
    // view loads.
    auto self = std::static_pointer_cast<TabBarController>(shared_from_this());
    setView(std::make_shared<TabContainerView>(Screen::main().bounds(), self));
    std::weak_ptr<TabBarController> weakSelf = self;
    // The callback is stored in `tabBar_`, which the controller owns, so a strong capture would
    // form a cycle; a tap on a stale controller does nothing.
    tabBar_->didSelectItem = [weakSelf](size_t index) {
        if (auto owner = weakSelf.lock()) owner->setSelectedIndex(index);
    };
    // The bar goes in first; `installSelectedView` then inserts the content at index 0, beneath
    // it.
    view()->addSubview(tabBar_);
    refreshTabBarItems();
    installSelectedView();
    layoutContent();
}

void TabBarController::setViewControllers(
    const std::vector<std::shared_ptr<ViewController>>& controllers) {
    // Taken before `tabs_` is replaced, so the selection can follow the same controller. For
    // example, with [A, B, C] and C selected, the new list [C, A] selects index 0.
    auto previous = selectedViewController();
    std::vector<std::shared_ptr<ViewController>> dropped;
    // Dropped controllers are collected against the old list before it is overwritten.
    for (const auto& controller : tabs_) {
        if (std::find(controllers.begin(), controllers.end(), controller) == controllers.end()) {
            dropped.push_back(controller);
        }
    }
    tabs_ = controllers;
    for (const auto& controller : tabs_) {
        // Every entry is added, including those that were already tabs before this call.
        addChildViewController(controller);
    }
    auto found = std::find(tabs_.begin(), tabs_.end(), previous);
    // If the previous controller is gone, or the list is empty, the index becomes 0; with an empty
    // list nothing is selected.
    selectedIndex_ = found == tabs_.end() ? 0 : static_cast<size_t>(found - tabs_.begin());
    refreshTabBarItems();
    // When the same controller stays selected, `select` only reinstalls and lays out.
    select(selectedIndex_, previous);
    for (const auto& controller : dropped) {
        // Only views still inside this container are detached; the controller is unparented either
        // way.
        if (controller->isViewLoaded() && isViewLoaded() &&
            controller->view()->superview() == view()) {
            controller->view()->removeFromSuperview();
        }
        controller->removeFromParentViewController();
    }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selectedIndex_ < tabs_.size() ? tabs_[selectedIndex_] : nullptr;
}

void TabBarController::setSelectedIndex(size_t index) {
    // Ignores indexes out of range and re-selecting the current tab, so no transition runs for
    // them.
    if (index >= tabs_.size() || index == selectedIndex_) return;
    auto previous = selectedViewController();
    selectedIndex_ = index;
    select(index, previous);
}

void TabBarController::select(size_t index, const std::shared_ptr<ViewController>& previous) {
    // The bar's highlight moves even before the view is loaded; everything after this needs the
    // container.
    tabBar_->setSelectedIndex(index);
    if (!isViewLoaded()) return;
    auto selected = selectedViewController();
    // The same controller still selected means no appearance calls, only a re-placement.
    if (selected == previous) {
        installSelectedView();
        layoutContent();
        return;
    }
    // The newly selected controller decides whether the bar is shown.
    tabBar_->setHidden(selected && selected->prefersTabBarHidden());
    std::vector<std::shared_ptr<ViewController>> leaving;
    std::vector<std::shared_ptr<ViewController>> arriving;
    // Appearance callbacks are sent only while on screen; otherwise both lists are empty and only
    // the view swap runs.
    if (isViewVisible()) {
        if (previous) leaving.push_back(previous);
        if (selected) arriving.push_back(selected);
    }
    transitionAppearance(leaving, arriving, false, [&] {
        // Removes the old view only if it still sits in this container.
        if (previous && previous->isViewLoaded() && previous->view()->superview() == view()) {
            previous->view()->removeFromSuperview();
        }
        installSelectedView();
        layoutContent();
    });
    // Orientation is rechecked after every real tab switch.
    Application::shared().recheckOrientationAfterTransition();
}

void TabBarController::refreshTabBarItems() {
    std::vector<TabBarItem> items;
    for (const auto& controller : tabs_) {
        items.push_back(controller->tabBarItem());
    }
    tabBar_->setItems(items);
    // Re-applied after the items are replaced, so the highlighted button matches `selectedIndex_`.
    tabBar_->setSelectedIndex(selectedIndex_);
}

void TabBarController::installSelectedView() {
    auto selected = selectedViewController();
    if (!selected) return;
    auto container = view();
    auto content = selected->view();
    // Inserted at index 0 so it stays below the bar; `bringSubviewToFront` keeps the bar on top,
    // even if other subviews were added.
    if (content->superview() != container) container->insertSubview(content, 0);
    container->bringSubviewToFront(tabBar_);
}

void TabBarController::layoutContent() {
    // Also reached through the container's layout pass, so it must tolerate an unloaded view.
    if (!isViewLoaded()) return;
    const Rect bounds = view()->bounds();
    if (auto selected = selectedViewController(); selected && selected->isViewLoaded()) {
        // The content fills the whole bounds; the bar covers its bottom `TabBar::kHeight` points
        // instead of shrinking it.
        selected->view()->setFrame({0, 0, bounds.width, bounds.height});
    }
    tabBar_->setFrame({0, bounds.height - TabBar::kHeight, bounds.width, TabBar::kHeight});
    tabBar_->layoutIfNeeded();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childViewControllersForAppearance()
    const {
    // Only the selected tab receives forwarded appearance calls.
    if (auto selected = selectedViewController()) return {selected};
    return {};
}

}  // namespace ui

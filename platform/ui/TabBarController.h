#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

// Tabs of controllers, one shown at a time. The controllers are its children; their tab items
// make the tab bar's buttons. The selected controller's view fills the whole view (the only
// content in it) and the tab bar lies on top of it at the bottom, hidden while the selected
// navigation stack's current level says so (see NavigationController.h).
//
// A tab's controller loads its view only when its tab is first shown. Switching tabs follows
// the platform's one order of appearance calls (NavigationController.h).
class TabBarController : public ViewController {
  public:
    TabBarController();

    // Selects the previously selected controller when it is still in the list, else the first.
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }

    size_t selectedIndex() const { return selectedIndex_; }
    // An index out of range is ignored.
    void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;

    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }

    // Rebuilds the tab bar's buttons from the controllers' tab items.
    void refreshTabBarItems();
    // Places the selected view and the tab bar in the current bounds.
    void layoutContent();

    void loadView() override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

  private:
    void select(size_t index, const std::shared_ptr<ViewController>& previous);
    void installSelectedView();

    // In tab order; each is also a child.
    std::vector<std::shared_ptr<ViewController>> tabs_;
    std::shared_ptr<TabBar> tabBar_;
    size_t selectedIndex_ = 0;
};

}  // namespace ui

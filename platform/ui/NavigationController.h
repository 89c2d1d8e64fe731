#pragma once

#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

// A stack of controllers, the top one shown. The stack owns its controllers (they are its
// children). Its view holds the top controller's view and, above it, the navigation bar (20 pt
// of status area and a 44 pt bar) unless the bar is hidden; the top view fills the rest, or
// everything when the bar is hidden.
//
// Timing, one rule for every transition of the platform (pushes, pops, tab switches, a window's
// root, presentations and dismissals): everything happens synchronously inside the call that
// asks for it, in this order:
//   1. the view of the controller that arrives loads, if it has not,
//   2. viewWillDisappear of the controller that leaves (and of its shown children),
//   3. viewWillAppear of the controller that arrives (and of its shown children),
//   4. the view change: the new view goes in, the old one comes out,
//   5. viewDidDisappear of the one that left,
//   6. viewDidAppear of the one that arrived.
// These calls are made only while the container itself is shown; a hidden container just
// changes its views, and the controller on top appears when the container does. An animated
// transition is final in the model at once, like everything above; only the drawing moves
// afterwards, on the main loop's clock: in a window, a push slides the new screen in from the
// right over 0.35 s on the default curve while the covered one moves a third as far to the
// left, a pop the other way, and the bar's contents cross-fade. The screen that left is drawn
// until the slide ends but takes no touches; while the slide is drawn the window takes none at
// all (see TouchRouter). A tab bar that the push hides is drawn leaving with the covered screen,
// one that a pop shows coming back with the revealed screen, and views that the pushed screen
// put on the window itself while it loaded slide in with it. Each is recorded in the
// AnimationRecorder ("push" / "pop", the class name of the controller that arrives or leaves,
// 0.35 s).
//
// Bars around a pop follow from this: the revealed controller's viewWillAppear has run by the
// time popViewControllerAnimated returns, so whatever it sets (the navigation bar, the status
// bar) is what it wants. A screen that changed a bar for itself puts it back as it found it
// BEFORE it pops; a bar call made after the pop overrides the revealed screen.
//
// The tab bar: each level of the stack remembers whether the tab bar was hidden when it was
// shown. A push hides it when it is hidden now or when any controller in the stack, the pushed
// one included, has `hidesBottomBarWhenPushed` at that moment; a pop brings back the state the
// revealed level remembered (the root level: shown). So "set true, push, set false" hides the bar
// on the pushed screen and shows it again on return. The state is applied before the
// appearance calls, so a screen may still hide or show the bar in its own viewWillAppear.
class NavigationController : public ViewController {
  public:
    NavigationController();
    static std::shared_ptr<NavigationController> initWithRootViewController(
        const std::shared_ptr<ViewController>& root);

    // A controller already in the stack is not pushed again.
    virtual void pushViewController(const std::shared_ptr<ViewController>& controller,
                                    bool animated);
    // The controller that was on top, or nullptr when only the root is left.
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The controllers taken off, bottom first.
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(
        bool animated);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;

    void setNavigationBarHidden(bool hidden, bool animated);
    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    const std::shared_ptr<NavigationBar>& navigationBar() const { return navigationBar_; }

    bool prefersTabBarHidden() const override;

    // Places the bar and the top view in the current bounds.
    void layoutContent();

    void loadView() override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

  private:
    void installTopView(const std::shared_ptr<ViewController>& top);
    void revealTop(const std::vector<std::shared_ptr<ViewController>>& popped, bool animated);
    // The tab bar controller whose selected tab holds this stack, or nullptr.
    std::shared_ptr<TabBarController> selectingTabBarController() const;
    void applyTabBarState();
    bool isTabBarHiddenNow() const;
    void backButtonTapped();

    // The stack; its controllers are also children, until a popped one's view is out.
    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> navigationBar_;
    bool navigationBarHidden_ = false;
    // Per level of the stack: whether the tab bar was hidden when that level was shown.
    std::vector<bool> levelHidesTabBar_;
};

}  // namespace ui

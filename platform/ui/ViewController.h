#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;
class Window;

// How a presented controller covers what is beneath it. A full-screen presentation hides what
// it covers (which disappears); an over-full-screen one, like an alert, lets it show through
// and leaves its appearance alone.
enum class ModalPresentationStyle { FullScreen, OverFullScreen };

// One screen's controller. Its view loads on first use (`view()`), and `viewDidLoad` runs once.
//
// Appearance: `viewWillAppear` / `viewDidAppear` and the disappear pair are delivered to a
// window's root, the selected tab, the top of a navigation stack and a full-screen presentation
// (and to what it reveals when it goes), synchronously inside the call that changes what is
// shown; NavigationController.h gives the order. A controller passes its appearance on to the
// children that `childViewControllersForAppearance` names: by default the children whose views
// lie in its own view at that moment. A controller gets each call once per change: asking a
// visible controller to appear again does nothing.
//
// Presentation: any controller may present. A controller that is not in a window's controller
// tree (its view was added to another's view without containment, or is in no window) presents
// from the root of its window, or of the key window, and that root becomes the
// `presentingViewController`. A controller already presenting refuses a second presentation
// with a warning in the log. A presenter owns what it presents; the presented knows its
// presenter weakly. The presented view goes into the window above everything there, with the
// window's bounds. Dismissing asked of a presenter removes everything it presents (the whole
// chain above it; a controller in the middle of a chain counts as a presenter); asked of a
// presented controller that presents nothing (or of a child of one), removes that controller;
// asked of anything else, does nothing. Animated or not, the state is final when the call
// returns, and completions run right after; animated ones are recorded in the
// AnimationRecorder ("present" / "dismiss", the presented controller's class name, 0.3 s).
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
  public:
    ViewController();
    ~ViewController() override;

    // The view, loaded on first use: `loadView`, then `viewDidLoad`.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    // For `loadView` overrides; the view learns its controller.
    void setView(const std::shared_ptr<View>& view);

    // The base creates a plain view with the screen's bounds and a clear background.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void didReceiveMemoryWarning() {}

    // Setting the title sets the navigation item's title as well.
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    NavigationItem& navigationItem() { return navigationItem_; }
    TabBarItem& tabBarItem() { return tabBarItem_; }

    // Read by a navigation stack when something is pushed onto it (see NavigationController.h).
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    // Containment. A parent owns its children; a child knows its parent weakly.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
        return children_;
    }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    // The nearest ancestor of that kind, or nullptr.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Presentation (rules above).
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) {
        modalPresentationStyle_ = style;
    }
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    void dismissViewController(bool animated, std::function<void()> completion = nullptr);
    // The controller that presented this one or the nearest presented ancestor; nullptr if none.
    std::shared_ptr<ViewController> presentingViewController() const;
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }

    // Between `viewWillAppear` and `viewWillDisappear`.
    bool isViewVisible() const;

    // For containers and windows: deliver an appearance change to this controller and, through
    // `childViewControllersForAppearance`, to its shown children. Each begin is matched by one
    // end; a begin that would not change anything is ignored, and so is its end.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // One transition in the order every container uses: the views of `arriving` load, then
    // will-disappear of `leaving`, will-appear of `arriving`, `changeViews`, did-disappear of
    // `leaving`, did-appear of `arriving`.
    static void transitionAppearance(const std::vector<std::shared_ptr<ViewController>>& leaving,
                                     const std::vector<std::shared_ptr<ViewController>>& arriving,
                                     bool animated, const std::function<void()>& changeViews);

    // A container's wish about its tab bar: a navigation stack answers for its current level.
    virtual bool prefersTabBarHidden() const { return false; }

    // The dynamic class's name ("HomeViewController", "ui::NavigationController").
    std::string className() const;

    // Responder chain: the view's superview, else the parent controller.
    std::shared_ptr<Responder> nextResponder() const override;

  protected:
    virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const;
    // How an animated presentation (`appearing`) or dismissal of this controller is drawn over
    // `duration`; the model is final already, this only moves what is drawn. The view slides
    // up from the bottom edge and back down; alerts fade.
    virtual void addPresentationMotion(bool appearing, double duration);

  private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    std::shared_ptr<Window> presentationWindow() const;
    bool isInControllerTreeOf(const Window& window) const;
    void dismissChain(const std::shared_ptr<ViewController>& presenter, bool animated);

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    std::string title_;
    NavigationItem navigationItem_;
    TabBarItem tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::FullScreen;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
};

}  // namespace ui

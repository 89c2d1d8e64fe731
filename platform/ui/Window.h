#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TouchDispatch.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {

// The top of a view tree. Its subviews are, from the bottom: the root controller's view, views
// the application put on the window itself, then the views of presented controllers in the
// order they were presented. The window owns its root controller; presented controllers are
// owned by their presenters and known here weakly.
//
// A window starts hidden. `makeKeyAndVisible` shows it (the root appears then, if it has not)
// and posts "UIWindowDidBecomeVisibleNotification" with the window as object the first time.
class Window : public View {
  public:
    // With the main screen's bounds.
    Window();
    explicit Window(const Rect& frame);
    static std::shared_ptr<Window> initWithFrame(const Rect& frame);

    // Setting the root loads the new root's view and installs it at once, sized to the window;
    // the old root, its view and everything presented over it leave the window. An assignment
    // made while an earlier one is still loading its root (a start screen replacing itself from
    // its own `viewDidLoad`) wins, and the earlier root is never installed. The replaced
    // controllers are released when the current pass of the main loop ends, so that the code
    // that asked for the replacement (often the old root's own) finishes first.
    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;

    std::shared_ptr<Responder> firstResponder() const;
    // The last presented controller still shown, or nullptr.
    std::shared_ptr<ViewController> topPresentedViewController() const;
    // Whether `view`, in this window, lies beneath the view of a full-screen presentation, so
    // that the user cannot see it: from the presentation until its dismissal (the model is
    // final at once; only what is drawn slides). What an over-full-screen presentation (an
    // alert) covers still shows through, and is not covered.
    bool isCoveredByPresentation(const View& view) const;

    std::shared_ptr<Window> window() const override;

    // A finger tapping at `point` in window coordinates.
    TapResult sendTap(Point point);

    // The root and presented views follow the window's size.
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    void layoutSubviews() override;

  private:
    friend class ViewController;

    // The controller that fills the window: the last full-screen presentation not in
    // `excluded`, else the root.
    std::shared_ptr<ViewController> topFullScreenViewController(
        const std::vector<std::shared_ptr<ViewController>>& excluded = {}) const;
    // The controllers the user sees: the top full-screen one and those presented over it.
    std::vector<std::shared_ptr<ViewController>> visibleViewControllers() const;
    void placePresentedViewController(const std::shared_ptr<ViewController>& controller);
    void removePresentedViewController(const std::shared_ptr<ViewController>& controller);
    void fitContentViews();

    std::shared_ptr<ViewController> rootViewController_;
    // The root whose view is in the window; differs from `rootViewController_` only while an
    // assignment is loading its root.
    std::shared_ptr<ViewController> installedRoot_;
    std::vector<std::weak_ptr<ViewController>> presented_;
    bool hasBeenVisible_ = false;
};

}  // namespace ui

/*
 * Acts as the top of a view tree. It installs the root controller's view at the bottom, stacks the
 * views of presented controllers above it in presentation order, and keeps all of them sized to
 * its own bounds. Replacing the root runs one appearance transition for the controllers that leave
 * and the one that arrives, swaps the views inside that transition, and posts the release of the
 * old controllers to the main loop. Visibility queries walk the weak presented list from the top
 * down to the last full-screen presentation, falling back to the installed root, and skip expired
 * entries.
 */
#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

// A linear search by pointer equality, used to skip excluded controllers.
bool contains(const std::vector<std::shared_ptr<ViewController>>& list,
              const std::shared_ptr<ViewController>& controller) {
    return std::find(list.begin(), list.end(), controller) != list.end();
}

}  // namespace

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
    // Appearance callbacks wait until `makeKeyAndVisible` shows the window.
    setHidden(true);
}

std::shared_ptr<Window> Window::initWithFrame(const Rect& frame) {
    return std::make_shared<Window>(frame);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    rootViewController_ = controller;
    // Loading may assign another root (a start screen replacing itself); the later one wins.
    if (controller) controller->loadViewIfNeeded();
    // A nested assignment made while loading has already installed its own root, so this call
    // stops. Setting the root that is already installed does nothing.
    if (rootViewController_ != controller || installedRoot_ == controller) return;

    auto leaving = visibleViewControllers();
    // Reversing puts the topmost controller first, so the top one disappears first. Controllers
    // whose views are not visible get no disappear callbacks.
    std::reverse(leaving.begin(), leaving.end());
    std::erase_if(leaving, [](const auto& shown) { return !shown->isViewVisible(); });
    std::vector<std::shared_ptr<ViewController>> arriving;
    // A hidden window installs the root silently; `makeKeyAndVisible` sends the appear callbacks
    // later.
    if (controller && !isHidden()) arriving.push_back(controller);

    auto replaced = installedRoot_;
    // These strong copies keep presented controllers alive through the transition and until the
    // posted task runs.
    std::vector<std::shared_ptr<ViewController>> presented;
    for (const auto& weak : presented_) {
        if (auto shown = weak.lock()) presented.push_back(shown);
    }
    ViewController::transitionAppearance(leaving, arriving, false, [&] {
        for (const auto& shown : presented) {
            // Only views still attached to this window are detached.
            if (shown->isViewLoaded() && shown->view()->superview().get() == this) {
                shown->view()->removeFromSuperview();
            }
        }
        presented_.clear();
        if (replaced && replaced->isViewLoaded() && replaced->view()->superview().get() == this) {
            replaced->view()->removeFromSuperview();
        }
        installedRoot_ = controller;
        if (controller) {
            controller->view()->setFrame(bounds());
            // Index 0 keeps the root below views the application added and below presented views.
            insertSubview(controller->view(), 0);
        }
    });
    // The old tree may be running the code that asked for this; it goes when the pass ends.
    if (replaced || !presented.empty()) {
        // The empty task exists to own these references; they are released when it runs, after the
        // current pass.
        ns::RunLoop::main().post(
            [replaced = std::move(replaced), presented = std::move(presented)] {});
    }
    Application::shared().recheckOrientationAfterTransition();
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    // An already visible window only becomes key and gets no second appearance transition.
    if (!isHidden()) return;
    setHidden(false);
    ViewController::transitionAppearance({}, visibleViewControllers(), false, nullptr);
    // The notification is posted once in the window's lifetime, even if it is hidden and shown
    // again.
    if (!hasBeenVisible_) {
        hasBeenVisible_ = true;
        ns::NotificationCenter::defaultCenter().postNotificationName(
            "UIWindowDidBecomeVisibleNotification", window());
    }
}

void Window::makeKeyWindow() {
    Application::shared().windowDidBecomeKey(window());
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

std::shared_ptr<Responder> Window::firstResponder() const {
    return findFirstResponder(std::const_pointer_cast<View>(shared_from_this()));
}

std::shared_ptr<ViewController> Window::topPresentedViewController() const {
    for (auto it = presented_.rbegin(); it != presented_.rend(); ++it) {
        if (auto controller = it->lock()) return controller;
    }
    return nullptr;
}

bool Window::isCoveredByPresentation(const View& view) const {
    auto top = topFullScreenViewController();
    // The root covers nothing, and a controller without a loaded view covers nothing either.
    if (!top || top == installedRoot_ || !top->isViewLoaded()) return false;
    const View* covering = top->view().get();
    // The view's own branch of the window, and whether it stands below the covering page.
    const View* branch = &view;
    std::shared_ptr<View> parent;
    // Climbs to the view's ancestor that is a direct subview of the window. A null parent means
    // the view is not in this window.
    while ((parent = branch->superview()) && parent.get() != this) {
        branch = parent.get();
    }
    if (!parent || branch == covering) return false;
    // Subviews run from bottom to top. For example, with [root, A, B], where B is full screen, a
    // view inside A meets A before B and is covered.
    for (const auto& shown : subviews()) {
        if (shown.get() == branch) return true;
        if (shown.get() == covering) return false;
    }
    return false;
}

std::shared_ptr<Window> Window::window() const {
    return std::static_pointer_cast<Window>(std::const_pointer_cast<View>(shared_from_this()));
}

TapResult Window::sendTap(Point point) {
    return tap(shared_from_this(), point);
}

void Window::setFrame(const Rect& frame) {
    View::setFrame(frame);
    fitContentViews();
}

void Window::setBounds(const Rect& bounds) {
    View::setBounds(bounds);
    fitContentViews();
}

void Window::layoutSubviews() {
    View::layoutSubviews();
    fitContentViews();
}

std::shared_ptr<ViewController> Window::topFullScreenViewController(
    const std::vector<std::shared_ptr<ViewController>>& excluded) const {
    for (auto it = presented_.rbegin(); it != presented_.rend(); ++it) {
        auto controller = it->lock();
        // Expired and excluded controllers cannot fill the window.
        if (!controller || contains(excluded, controller)) continue;
        if (controller->modalPresentationStyle() == ModalPresentationStyle::FullScreen) {
            return controller;
        }
    }
    return installedRoot_;
}

std::vector<std::shared_ptr<ViewController>> Window::visibleViewControllers() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    auto top = topFullScreenViewController();
    if (!top) return shown;
    shown.push_back(top);
    // If the root is on top, no full-screen presentation is live, so every live presentation lies
    // above it. For example, with [A full screen, B sheet], the top is A and the result is [A, B].
    bool above = top == installedRoot_;
    for (const auto& weak : presented_) {
        auto controller = weak.lock();
        if (!controller) continue;
        if (above) shown.push_back(controller);
        if (controller == top) above = true;
    }
    return shown;
}

void Window::placePresentedViewController(const std::shared_ptr<ViewController>& controller) {
    // Pruning expired entries first keeps the list from growing with dead presentations.
    std::erase_if(presented_, [](const auto& weak) { return weak.expired(); });
    presented_.push_back(controller);
    auto view = controller->view();
    view->setFrame(bounds());
    addSubview(view);
}

void Window::removePresentedViewController(const std::shared_ptr<ViewController>& controller) {
    std::erase_if(presented_, [&](const auto& weak) {
        auto shown = weak.lock();
        // Expired entries are pruned along with `controller`.
        return !shown || shown == controller;
    });
    if (controller->isViewLoaded() && controller->view()->superview().get() == this) {
        controller->view()->removeFromSuperview();
    }
}

void Window::fitContentViews() {
    const Rect full = bounds();
    auto fit = [&](const std::shared_ptr<ViewController>& controller) {
        if (!controller || !controller->isViewLoaded()) return;
        auto view = controller->view();
        // Only views in this window whose frame differs are resized, which avoids redundant
        // `setFrame` calls.
        if (view->superview().get() == this && view->frame() != full) view->setFrame(full);
    };
    fit(installedRoot_);
    for (const auto& weak : presented_) {
        fit(weak.lock());
    }
}

}  // namespace ui

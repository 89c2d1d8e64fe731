/*
 * Loads a controller's view on first use, keeps the tree of parent and child controllers, presents
 * and dismisses controllers in a window, and delivers appearance callbacks. Children are owned
 * through `children_` and know their parent through the weak `parent_`; a presenter owns what it
 * presents through `presented_`, and the presented knows it through the weak `presenting_`.
 * Presenting and dismissing both work out which controllers leave and which arrive, then change
 * the window's views inside `transitionAppearance`, which wraps that change in the will and did
 * callbacks. Animation only records the call and adds motion that is drawn, since the links and
 * the window are already final when the call returns.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/RunLoop.h"
#include "platform/core/TypeName.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Motion.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Seconds used for every animated presentation or dismissal: the length recorded, the transition
// noted with Motion, the slide, and how long a dismissed view is still drawn.
constexpr double kPresentationDuration = 0.3;

// Checks the given controller first and then each parent in turn, returning the first whose
// dynamic type is `Container`; callers pass the parent, so a controller never finds itself.
template <class Container>
std::shared_ptr<Container> nearestAncestor(std::shared_ptr<ViewController> controller) {
    while (controller) {
        if (auto found = std::dynamic_pointer_cast<Container>(controller)) return found;
        controller = controller->parentViewController();
    }
    return nullptr;
}

}  // namespace

ViewController::ViewController() {
    ns::assertMainThread("a view controller");
}

ViewController::~ViewController() {
    ns::assertMainThread("a view controller");
    // Children outlive nothing of ours, but their back-references must not dangle in between.
    for (auto& child : children_) {
        child->parent_.reset();
    }
    if (presented_) presented_->presenting_.reset();
}

std::shared_ptr<View> ViewController::view() {
    // `loadingView_` stops recursion: a `loadView` override that calls `view()` gets nullptr back.
    // If the override sets no view, the base one supplies a plain screen-sized view. `viewDidLoad`
    // runs after the flag is cleared, and runs again only if the view is later set back to null.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_) ViewController::loadView();
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
    // The old view's link back to this controller is cleared first, so a replaced view no longer
    // names it as its controller.
    if (view_) view_->setViewController({});
    view_ = view;
    if (view_) view_->setViewController(weak_from_this());
}

void ViewController::loadView() {
    setView(std::make_shared<View>(Screen::main().bounds()));
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    navigationItem_.setTitle(title);
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // Ignores null, this controller itself, and a child this controller already holds, so no child
    // is listed twice; otherwise the child leaves any earlier parent first and ends up in exactly
    // one `children_` list.
    if (!child || child.get() == this) return;
    if (child->parent_.lock().get() == this) return;
    child->removeFromParentViewController();
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    // The weak link is cleared before the parent's list is searched; every entry pointing to this
    // controller is removed from that list.
    parent_.reset();
    if (!parent) return;
    auto& siblings = parent->children_;
    std::erase_if(siblings, [this](const auto& sibling) { return sibling.get() == this; });
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    return nearestAncestor<NavigationController>(parentViewController());
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    return nearestAncestor<TabBarController>(parentViewController());
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    // A controller's own presenter wins; otherwise the parents are walked, so a child inside a
    // presented navigation stack reports the presenter of that stack.
    if (auto presenter = presenting_.lock()) return presenter;
    for (auto ancestor = parentViewController(); ancestor;
         ancestor = ancestor->parentViewController()) {
        if (auto presenter = ancestor->presenting_.lock()) return presenter;
    }
    return nullptr;
}

std::shared_ptr<Window> ViewController::presentationWindow() const {
    if (view_) {
        if (auto window = view_->window()) return window;
    }
    // The view's window when the view is in one, else the key window, which may be null.
    return Application::shared().keyWindow();
}

bool ViewController::isInControllerTreeOf(const Window& window) const {
    // Climbs to the topmost parent, then compares it with the window's root, and otherwise repeats
    // from that top's presenter. Example: child C of stack N, and N presented by root R: C climbs
    // to N, N is not the root, N's presenter R is the root, so the answer is true.
    const ViewController* top = this;
    // Each ancestor is owned by the next one up, which `holder` keeps alive.
    std::shared_ptr<ViewController> holder;
    while ((holder = top->parentViewController())) {
        top = holder.get();
    }
    if (top == window.rootViewController().get()) return true;
    if (auto presenter = top->presenting_.lock()) return presenter->isInControllerTreeOf(window);
    return false;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller,
                                           bool animated, std::function<void()> completion) {
    // The lock is empty when this controller is not owned by a shared_ptr, and then nothing
    // happens. A controller already presented, or one that has a parent, is refused with a
    // warning.
    auto self = weak_from_this().lock();
    if (!controller || !self || controller == self) return;
    if (!controller->presenting_.expired() || controller->parentViewController()) {
        ns::log(ns::LogLevel::Warning,
                "Warning: " + controller->className() +
                    " is already presented or contained and cannot be presented by " + className());
        return;
    }

    auto window = presentationWindow();
    auto presenter = self;
    // A controller outside the window's tree presents from the window's root instead. If the
    // window has no root, the window is dropped: the links are still made, but nothing is placed
    // in a window.
    if (window && !isInControllerTreeOf(*window)) {
        if (auto root = window->rootViewController()) {
            presenter = root;
        } else {
            window = nullptr;
        }
    }
    // The check uses the effective presenter, which may be the root rather than this controller.
    if (presenter->presented_) {
        ns::log(ns::LogLevel::Warning, "Warning: attempt to present " + controller->className() +
                                           " on " + presenter->className() +
                                           " which is already presenting " +
                                           presenter->presented_->className());
        return;
    }

    std::vector<std::shared_ptr<ViewController>> leaving;
    std::vector<std::shared_ptr<ViewController>> arriving;
    // Appearance changes only when the window's top full-screen controller is visible. A
    // full-screen presentation makes it leave and the new controller arrive; an over-full-screen
    // one only makes the new controller arrive.
    if (window) {
        auto covered = window->topFullScreenViewController();
        if (covered && covered->isViewVisible()) {
            if (controller->modalPresentationStyle() == ModalPresentationStyle::FullScreen) {
                leaving.push_back(covered);
            }
            arriving.push_back(controller);
        }
    }
    if (animated) {
        AnimationRecorder::shared().record(
            {"present", controller->className(), "", kPresentationDuration});
    }
    // The links are set before the callbacks run, so `viewWillAppear` of the presented controller
    // already sees its `presentingViewController`.
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    // The lambda captures by reference, which holds because `transitionAppearance` calls it
    // synchronously. The view is loaded here because the controller is in `arriving` only when
    // something visible was covered.
    transitionAppearance(leaving, arriving, animated, [&] {
        controller->loadViewIfNeeded();
        if (window) window->placePresentedViewController(controller);
    });
    // Motion is added only when there is a window to draw in; the completion then runs at once,
    // because the state is already final.
    if (animated && window) {
        Motion::shared().noteTransitionUntil(Motion::now() + kPresentationDuration);
        controller->addPresentationMotion(true, kPresentationDuration);
    }
    if (completion) completion();
    Application::shared().recheckOrientationAfterTransition();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    // When this controller presents something, it is the presenter and its whole chain goes.
    // Otherwise its own presenter, or a presented ancestor's, is used, so a presented leaf or its
    // child removes itself.
    auto presenter = presented_ ? weak_from_this().lock() : presentingViewController();
    if (!presenter || !presenter->presented_) return;
    dismissChain(presenter, animated);
    if (completion) completion();
    Application::shared().recheckOrientationAfterTransition();
}

void ViewController::dismissChain(const std::shared_ptr<ViewController>& presenter, bool animated) {
    // Held here until the end, so that nothing of the chain is freed while it is still named.
    std::vector<std::shared_ptr<ViewController>> chain;
    // Collected from the bottom link up: when A presents B and B presents C, dismissing from A
    // gives [B, C].
    for (auto link = presenter->presented_; link; link = link->presented_) {
        chain.push_back(link);
    }

    std::shared_ptr<Window> window;
    for (const auto& link : chain) {
        if (link->view_ && (window = link->view_->window())) break;
    }
    std::vector<std::shared_ptr<ViewController>> leaving;
    std::vector<std::shared_ptr<ViewController>> arriving;
    // Reversed, so the topmost visible link (C before B) gets its disappear callbacks first.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        if ((*link)->isViewVisible()) leaving.push_back(*link);
    }
    if (window) {
        auto shownBefore = window->topFullScreenViewController();
        auto shownAfter = window->topFullScreenViewController(chain);
        // Something arrives only when the top full-screen controller the window names for `chain`
        // differs from the current one and the current one is visible.
        if (shownAfter && shownAfter != shownBefore && shownBefore &&
            shownBefore->isViewVisible()) {
            arriving.push_back(shownAfter);
        }
    }
    if (animated) {
        AnimationRecorder::shared().record(
            {"dismiss", chain.front()->className(), "", kPresentationDuration});
    }
    if (animated && window) {
        Motion::shared().noteTransitionUntil(Motion::now() + kPresentationDuration);
    }
    transitionAppearance(leaving, arriving, animated, [&] {
        for (const auto& link : chain) {
            // Where the view was among the window's, for drawing it while it leaves.
            std::optional<size_t> place;
            // The index is taken before removal, which changes the window's subviews. Only a view
            // sitting directly in the window, during an animated dismissal, is kept drawn at that
            // index while it slides down.
            if (window && animated && link->view_ && link->view_->superview() == window) {
                const auto& shown = window->subviews();
                place = static_cast<size_t>(
                    std::find(shown.begin(), shown.end(), link->view_) - shown.begin());
            }
            if (window) window->removePresentedViewController(link);
            if (place && !link->view_->superview()) {
                window->keepDrawingRemovedView(link->view_, *place, kPresentationDuration);
                link->addPresentationMotion(false, kPresentationDuration);
            }
            // Both links of every link are cleared. Resetting `presenter->presented_` last drops
            // the owning reference to B, while `chain` keeps every link alive until `dismissChain`
            // returns.
            link->presenting_.reset();
            link->presented_.reset();
        }
        presenter->presented_.reset();
    });
}

void ViewController::addPresentationMotion(bool appearing, double duration) {
    if (!view_) return;
    // With a bounds height of 800, appearing draws the view shifted from (0, 800) to (0, 0) and
    // dismissing does the reverse; both factors are 1, so the alpha is left alone.
    const Point below{0, view_->bounds().height};
    view_->addTransitionMotion(appearing ? below : Point{}, appearing ? Point{} : below, 1, 1,
                               duration);
}

bool ViewController::isViewVisible() const {
    return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // A Disappearing controller does not count as visible, so asking it to appear starts a new
    // appearance. `appearanceAnimated_` keeps the flag for the matching did callback, and children
    // begin after this controller's own will callback.
    if (appearing == isViewVisible()) return;
    appearanceAnimated_ = animated;
    if (appearing) {
        loadViewIfNeeded();
        appearance_ = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    for (const auto& child : childViewControllersForAppearance()) {
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    // Only a state that is in progress ends; any other state returns before touching the children,
    // so the end of an ignored begin is ignored too. The children are asked again here, so the set
    // can differ from the one at begin.
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (const auto& child : childViewControllersForAppearance()) {
        child->endAppearanceTransition();
    }
}

void ViewController::transitionAppearance(
    const std::vector<std::shared_ptr<ViewController>>& leaving,
    const std::vector<std::shared_ptr<ViewController>>& arriving, bool animated,
    const std::function<void()>& changeViews) {
    // Arriving views load before any will callback, so `childViewControllersForAppearance` can
    // find children inside those views.
    for (const auto& controller : arriving) {
        controller->loadViewIfNeeded();
    }
    for (const auto& controller : leaving) {
        controller->beginAppearanceTransition(false, animated);
    }
    for (const auto& controller : arriving) {
        controller->beginAppearanceTransition(true, animated);
    }
    if (changeViews) changeViews();
    for (const auto& controller : leaving) {
        controller->endAppearanceTransition();
    }
    for (const auto& controller : arriving) {
        controller->endAppearanceTransition();
    }
}

std::vector<std::shared_ptr<ViewController>> ViewController::childViewControllersForAppearance()
    const {
    std::vector<std::shared_ptr<ViewController>> shown;
    // Returns none while this controller's view is not loaded; a child counts only when its loaded
    // view lies inside this controller's view now.
    if (!view_) return shown;
    for (const auto& child : children_) {
        if (child->view_ && child->view_->isDescendantOfView(view_.get())) shown.push_back(child);
    }
    return shown;
}

std::string ViewController::className() const {
    return ns::demangledTypeName(typeid(*this));
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_) {
        if (auto superview = view_->superview()) return superview;
    }
    return parentViewController();
}

}  // namespace ui

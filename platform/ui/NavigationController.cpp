#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Application.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Motion.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

constexpr double kPushDuration = 0.35;
// How far the screen underneath moves while another slides over it, as a share of the width.
constexpr double kUnderneathShift = 0.3;

// The stack's own view: keeps the bar and the top view placed when its size changes.
class NavigationContainerView : public View {
  public:
    NavigationContainerView(const Rect& frame, std::weak_ptr<NavigationController> owner)
        : View(frame), owner_(std::move(owner)) {}

    void layoutSubviews() override {
        View::layoutSubviews();
        if (auto owner = owner_.lock()) owner->layoutContent();
    }

  private:
    std::weak_ptr<NavigationController> owner_;
};

// A picture of the tab bar as it is drawn now, placed where it stands in `container`'s
// coordinates: what slides with a screen while the bar itself shows or hides at once.
std::shared_ptr<View> pictureOfTabBar(const TabBar& bar, const View& container) {
    GraphicsImageContext context(bar.bounds().size(), false, 0);
    if (!context.context()) return nullptr;
    bar.layer().renderInContext(context.context());
    auto picture = ImageView::initWithImage(context.image());
    picture->setFrame(bar.convertRectToView(bar.bounds(), &container));
    return picture;
}

}  // namespace

NavigationController::NavigationController() : navigationBar_(std::make_shared<NavigationBar>()) {}

std::shared_ptr<NavigationController> NavigationController::initWithRootViewController(
    const std::shared_ptr<ViewController>& root) {
    auto navigation = std::make_shared<NavigationController>();
    navigation->pushViewController(root, false);
    return navigation;
}

void NavigationController::loadView() {
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    setView(std::make_shared<NavigationContainerView>(Screen::main().bounds(), self));
    navigationBar_->backButton()->addTarget(
        weak_from_this(), &NavigationController::backButtonTapped, ControlEvent::TouchUpInside);
    view()->addSubview(navigationBar_);
    if (auto top = topViewController()) installTopView(top);
    layoutContent();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    if (!controller) return;
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;

    auto previous = topViewController();
    bool hidesTabBar = false;
    if (previous) {
        hidesTabBar = isTabBarHiddenNow() || controller->hidesBottomBarWhenPushed() ||
                      std::any_of(stack_.begin(), stack_.end(), [](const auto& level) {
                          return level->hidesBottomBarWhenPushed();
                      });
    }
    addChildViewController(controller);
    stack_.push_back(controller);
    levelHidesTabBar_.push_back(hidesTabBar);
    if (animated) {
        AnimationRecorder::shared().record({"push", controller->className(), "", kPushDuration});
    }
    if (!isViewLoaded()) return;

    // A tab bar this push hides leaves with the screen it stood under.
    std::shared_ptr<View> leavingTabBar;
    if (auto tabs = selectingTabBarController();
        tabs && animated && view()->window() && !tabs->tabBar()->isHidden() && hidesTabBar) {
        leavingTabBar = pictureOfTabBar(*tabs->tabBar(), *view());
    }
    applyTabBarState();
    std::vector<std::shared_ptr<ViewController>> leaving;
    std::vector<std::shared_ptr<ViewController>> arriving;
    if (isViewVisible()) {
        if (previous) leaving.push_back(previous);
        arriving.push_back(controller);
    }
    const bool slides = animated && view()->window();
    if (slides) navigationBar_->crossFadeContents(kPushDuration);
    // What the arriving screen puts on the window itself while it loads (a back button of its
    // own over its title bar) belongs to it, and slides in with it.
    const auto window = view()->window();
    const auto onWindowBefore = window ? window->subviews() : std::vector<std::shared_ptr<View>>{};
    transitionAppearance(leaving, arriving, animated, [&] {
        installTopView(controller);
        if (previous && previous->isViewLoaded()) previous->view()->removeFromSuperview();
        layoutContent();
    });
    if (slides) {
        Motion::shared().noteTransitionUntil(Motion::now() + kPushDuration);
        // The new screen slides in from the right over the one it covers, which moves a
        // little to the left and is drawn until the slide ends.
        const double width = view()->bounds().width;
        controller->view()->addTransitionMotion({width, 0}, {}, 1, 1, kPushDuration);
        for (const auto& added : window->subviews()) {
            if (std::find(onWindowBefore.begin(), onWindowBefore.end(), added) ==
                onWindowBefore.end()) {
                added->addTransitionMotion({width, 0}, {}, 1, 1, kPushDuration);
            }
        }
        for (const auto& covered : {previous && previous->isViewLoaded() ? previous->view() : nullptr,
                                    leavingTabBar}) {
            if (!covered) continue;
            covered->addTransitionMotion({}, {-width * kUnderneathShift, 0}, 1, 1, kPushDuration);
            view()->keepDrawingRemovedView(covered, 0, kPushDuration);
        }
    }
    Application::shared().recheckOrientationAfterTransition();
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    levelHidesTabBar_.pop_back();
    if (animated) {
        AnimationRecorder::shared().record({"pop", popped->className(), "", kPushDuration});
    }
    revealTop({popped}, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (stack_.size() < 2) return {};
    std::vector<std::shared_ptr<ViewController>> popped(stack_.begin() + 1, stack_.end());
    stack_.resize(1);
    levelHidesTabBar_.resize(1);
    if (animated) {
        AnimationRecorder::shared().record({"pop", popped.back()->className(), "", kPushDuration});
    }
    revealTop(popped, animated);
    return popped;
}

void NavigationController::revealTop(const std::vector<std::shared_ptr<ViewController>>& popped,
                                     bool animated) {
    // The popped controllers stay children until their views are out, as they may still ask
    // for their navigation controller while they disappear.
    auto forget = [&] {
        for (const auto& controller : popped) {
            if (controller->isViewLoaded() && isViewLoaded() &&
                controller->view()->superview() == view()) {
                controller->view()->removeFromSuperview();
            }
            controller->removeFromParentViewController();
        }
    };
    if (!isViewLoaded()) {
        forget();
        return;
    }
    auto tabs = selectingTabBarController();
    const bool tabBarWasHidden = tabs && tabs->tabBar()->isHidden();
    applyTabBarState();
    auto revealed = topViewController();
    std::vector<std::shared_ptr<ViewController>> leaving;
    std::vector<std::shared_ptr<ViewController>> arriving;
    if (isViewVisible()) {
        leaving.push_back(popped.back());
        arriving.push_back(revealed);
    }
    const bool slides = animated && view()->window();
    if (slides) navigationBar_->crossFadeContents(kPushDuration);
    transitionAppearance(leaving, arriving, animated, [&] {
        installTopView(revealed);
        forget();
        layoutContent();
    });
    if (slides) {
        Motion::shared().noteTransitionUntil(Motion::now() + kPushDuration);
        // The top screen slides out to the right, drawn above the revealed one (and below the
        // bar), which comes back from the left.
        const double width = view()->bounds().width;
        const auto& top = popped.back();
        revealed->view()->addTransitionMotion({-width * kUnderneathShift, 0}, {}, 1, 1,
                                              kPushDuration);
        // A tab bar this pop shows comes back with the revealed screen, under the one leaving:
        // its picture slides in place of the bar, which is drawn once the slide is over.
        if (tabBarWasHidden && !tabs->tabBar()->isHidden()) {
            const auto& bar = tabs->tabBar();
            bar->layoutIfNeeded();
            if (auto arriving = pictureOfTabBar(*bar, *view())) {
                arriving->addTransitionMotion({-width * kUnderneathShift, 0}, {}, 1, 1,
                                              kPushDuration);
                view()->keepDrawingRemovedView(arriving, 1, kPushDuration);
                bar->addTransitionMotion({}, {}, 0, 0, kPushDuration);
            }
        }
        if (top->isViewLoaded() && !top->view()->superview()) {
            top->view()->addTransitionMotion({}, {width, 0}, 1, 1, kPushDuration);
            view()->keepDrawingRemovedView(top->view(), 1, kPushDuration);
        }
    }
    Application::shared().recheckOrientationAfterTransition();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    (void)animated;
    navigationBarHidden_ = hidden;
    navigationBar_->setHidden(hidden);
    if (isViewLoaded()) layoutContent();
}

bool NavigationController::prefersTabBarHidden() const {
    return !levelHidesTabBar_.empty() && levelHidesTabBar_.back();
}

void NavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    auto container = view();
    const Rect bounds = container->bounds();
    navigationBar_->setFrame({0, 0, bounds.width, NavigationBar::kHeight});
    auto top = topViewController();
    if (top && top->isViewLoaded()) {
        const double contentTop = navigationBarHidden_ ? 0 : NavigationBar::kHeight;
        top->view()->setFrame(
            {0, contentTop, bounds.width, std::max(0.0, bounds.height - contentTop)});
    }
    navigationBar_->setTitle(top ? top->navigationItem().title() : "");
    navigationBar_->setBackButtonHidden(stack_.size() < 2);
    navigationBar_->layoutIfNeeded();
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::childViewControllersForAppearance() const {
    if (auto top = topViewController()) return {top};
    return {};
}

void NavigationController::installTopView(const std::shared_ptr<ViewController>& top) {
    auto container = view();
    auto content = top->view();
    if (content->superview() != container) container->insertSubview(content, 0);
    container->bringSubviewToFront(navigationBar_);
}

std::shared_ptr<TabBarController> NavigationController::selectingTabBarController() const {
    auto tabs = tabBarController();
    if (!tabs) return nullptr;
    // The child of the tab bar controller that holds this stack. Each ancestor is owned by the
    // next one up, so the raw pointer stays valid.
    const ViewController* tab = this;
    for (auto parent = parentViewController(); parent && parent != tabs;
         parent = parent->parentViewController()) {
        tab = parent.get();
    }
    return tab == tabs->selectedViewController().get() ? tabs : nullptr;
}

void NavigationController::applyTabBarState() {
    if (auto tabs = selectingTabBarController()) tabs->tabBar()->setHidden(prefersTabBarHidden());
}

bool NavigationController::isTabBarHiddenNow() const {
    if (auto tabs = selectingTabBarController()) return tabs->tabBar()->isHidden();
    return prefersTabBarHidden();
}

void NavigationController::backButtonTapped() {
    popViewControllerAnimated(true);
}

}  // namespace ui

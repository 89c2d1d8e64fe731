/*
 * Reads and sets the rotation flag on the application delegate, and ties window-visibility
 * handlers to the lifetime of their owner.
 */
#include "app/college/CollegeRotation.h"

#include "app/frame/AppDelegate.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace CollegeRotation {

namespace {
std::shared_ptr<AppDelegate> appDelegate() {
    // This is null when the delegate is not an AppDelegate; allow then does nothing and allowed
    // returns false.
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate());
}
}  // namespace

void allow(bool allowRotation) {
    if (auto delegate = appDelegate()) delegate->setAllowRotation(allowRotation);
}

bool allowed() {
    auto delegate = appDelegate();
    return delegate && delegate->allowRotation();
}

void observeWindows(const std::shared_ptr<void>& owner, std::function<void()> handler) {
    ns::NotificationCenter::defaultCenter().addObserver(
        owner, "UIWindowDidBecomeVisibleNotification",
        [handler = std::move(handler)](const ns::Notification&) { handler(); });
}

void keepOffWhileShown(const std::shared_ptr<ui::ViewController>& screen) {
    std::weak_ptr<ui::ViewController> weak = screen;
    observeWindows(screen, [weak] {
        // The weak pointer keeps the observer from holding the screen alive, and the window check
        // skips any screen whose view is not in a window.
        if (auto shown = weak.lock(); shown && shown->view()->window()) allow(false);
    });
}

}  // namespace CollegeRotation

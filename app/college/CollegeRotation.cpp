#include "app/college/CollegeRotation.h"

#include "app/frame/AppDelegate.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"

namespace CollegeRotation {

namespace {
std::shared_ptr<AppDelegate> appDelegate() {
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

}  // namespace CollegeRotation

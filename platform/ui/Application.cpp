/*
 * Runs the single application object. It creates the delegate by class name, keeps the windows in
 * the order they became key, and holds the status bar, URL, volume and brightness state. A
 * main-loop pass observer lays out every window after each pass. Rotation runs from
 * setDeviceOrientation through attemptRotationToDeviceOrientation, which asks the delegate and the
 * keepers, to rotateInterface, which reshapes the screen and the windows.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StandIn.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

bool isLandscape(Orientation orientation) {
    return orientation == Orientation::LandscapeLeft || orientation == Orientation::LandscapeRight;
}

// Each char goes through unsigned char first, since std::tolower on a negative char value is
// undefined.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool ApplicationDelegate::openURL(Application&, const std::string&, const std::string&,
                                  const std::any&) {
    return false;
}

unsigned ApplicationDelegate::supportedInterfaceOrientationsForWindow(Application&, Window*) {
    return orientationMask(Orientation::Portrait);
}

Application& Application::shared() {
    if (auto* standIn = ns::StandIn<Application>::current()) return *standIn;
    static Application application;
    return application;
}

// The observer holds only a weak pointer to alive_, which dies with the application, so a later
// pass skips layoutWindows.
Application::Application() : alive_(std::make_shared<bool>(true)) {
    passObserver_ =
        ns::RunLoop::main().addPassObserver([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) layoutWindows();
        });
}

Application::~Application() {
    ns::RunLoop::main().removePassObserver(passObserver_);
}

int Application::applicationMain(int, char**, const std::string& delegateClassName, bool runLoop) {
    auto delegate = std::dynamic_pointer_cast<ApplicationDelegate>(
        ClassRegistry::shared().create(delegateClassName));
    if (!delegate) {
        ns::log(ns::LogLevel::Error, "applicationMain: no application delegate class named \"" +
                                         delegateClassName + "\"");
        return 1;
    }
    // The delegate is stored before launching, so code run from didFinishLaunchingWithOptions
    // finds it through delegate().
    delegate_ = delegate;
    delegate->didFinishLaunchingWithOptions(*this, {});
    if (runLoop) ns::RunLoop::main().run();
    return 0;
}

bool Application::launchForTesting(const std::string& delegateClassName) {
    return applicationMain(0, nullptr, delegateClassName, false) == 0;
}

void Application::terminate() {
    // The delegate hears applicationWillTerminate first, while its windows and key window are
    // still held.
    if (auto delegate = delegate_) delegate->applicationWillTerminate(*this);
    // Fingers still down and gestures under way belong to the windows that go.
    TouchRouter::shared().reset();
    delegate_.reset();
    windows_.clear();
    keyWindow_.reset();
    // Nobody is left to show the pictures still on their way: their downloads stop now rather
    // than hold the end of the process.
    ImageCache::shared().reset();
    // What still waits for a lane would reach the server after the last screen: a sign-in
    // there would open a session nobody receives.
    net::HttpClient::shared().cancelWaiting();
}

void Application::resetForTesting() {
    terminate();
    installedSchemes_.clear();
    openedURLs_.clear();
    statusBarStyle_ = 0;
    statusBarHidden_ = false;
    deviceOrientation_ = Orientation::Portrait;
    orientationKeepers_.clear();
    // Only a turned interface needs rotating back; terminate has already emptied windows_, so this
    // reshapes the screen bounds and posts the orientation notification.
    if (interfaceOrientation_ != Orientation::Portrait) rotateInterface(Orientation::Portrait);
    TabBarItem::appearance().reset();
    idleTimerDisabled_ = false;
    systemVolume_ = 0.5;
    screenBrightness_ = 0.5;
}

void Application::setSystemVolume(double volume) {
    // NaN is rejected before clamping because std::clamp would pass a NaN through unchanged.
    if (std::isnan(volume)) return;
    volume = std::clamp(volume, 0.0, 1.0);
    // Compared after clamping, so setting 1.7 while the volume is already 1.0 posts nothing.
    if (volume == systemVolume_) return;
    systemVolume_ = volume;
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kSystemVolumeDidChangeNotification);
}

void Application::setScreenBrightness(double brightness) {
    if (std::isnan(brightness)) return;
    screenBrightness_ = std::clamp(brightness, 0.0, 1.0);
}

bool Application::openURLFromOutside(const std::string& url, const std::string& sourceApplication) {
    // The local copy keeps the delegate alive through the call even if it is replaced meanwhile.
    auto delegate = delegate_;
    return delegate && delegate->openURL(*this, url, sourceApplication, std::any{});
}

bool Application::canOpenURL(const std::string& url) const {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    return installedSchemes_.count(lowercased(url.substr(0, colon))) != 0;
}

bool Application::openURL(const std::string& url) {
    openedURLs_.push_back(url);
    return canOpenURL(url);
}

void Application::setInstalledSchemesForTesting(std::set<std::string> schemes) {
    installedSchemes_.clear();
    for (const auto& scheme : schemes) {
        // Stored lowercase so canOpenURL, which lowercases the URL's scheme, matches whatever the
        // case.
        installedSchemes_.insert(lowercased(scheme));
    }
}

void Application::setStatusBarStyle(int style, bool) {
    statusBarStyle_ = style;
}

void Application::setStatusBarHidden(bool hidden, bool) {
    statusBarHidden_ = hidden;
}

void Application::setDeviceOrientation(Orientation orientation) {
    deviceOrientation_ = orientation;
    // The interface decides first, so observers of the device notification already see the
    // resulting interface orientation.
    attemptRotationToDeviceOrientation();
    ns::NotificationCenter::defaultCenter().postNotificationName(
        "UIDeviceOrientationDidChangeNotification");
}

void Application::attemptRotationToDeviceOrientation() {
    auto delegate = delegate_;
    auto window = keyWindow();
    const unsigned allowed =
        delegate ? delegate->supportedInterfaceOrientationsForWindow(*this, window.get())
                 : orientationMask(Orientation::Portrait);
    const bool deviceAllowed = allowed & orientationMask(deviceOrientation_);
    const bool interfaceAllowed = allowed & orientationMask(interfaceOrientation_);
    Orientation target = interfaceOrientation_;
    // The device wins when allowed, unless the interface is still allowed and a keeper holds it; a
    // portrait-only delegate (mask 2) with the device at landscape left (mask 16) leaves the
    // interface in portrait.
    if (deviceAllowed && (!interfaceAllowed || !interfaceIsKept())) {
        target = deviceOrientation_;
    } else if (!interfaceAllowed) {
        // Neither is allowed: take the first allowed of these three; if the mask holds none of
        // them the interface stays.
        for (auto candidate :
             {Orientation::Portrait, Orientation::LandscapeLeft, Orientation::LandscapeRight}) {
            if (allowed & orientationMask(candidate)) {
                target = candidate;
                break;
            }
        }
    }
    if (target != interfaceOrientation_) rotateInterface(target);
}

void Application::addOrientationKeeper(const std::shared_ptr<void>& owner,
                                       std::function<bool()> keeps) {
    // Keepers whose owner has died are pruned only here, on each addition; interfaceIsKept skips
    // them meanwhile.
    std::erase_if(orientationKeepers_, [](const auto& keeper) { return keeper.owner.expired(); });
    orientationKeepers_.push_back({owner, std::move(keeps)});
}

bool Application::interfaceIsKept() {
    // A keeper may add or drop keepers while it answers.
    const auto keepers = orientationKeepers_;
    return std::any_of(keepers.begin(), keepers.end(), [](const auto& keeper) {
        auto owner = keeper.owner.lock();
        // Locking the owner keeps it alive while its keeps callback runs.
        return owner && keeper.keeps();
    });
}

void Application::recheckOrientationAfterTransition() {
    // True unless both the interface and the device are in portrait.
    if (interfaceOrientation_ != Orientation::Portrait ||
        interfaceOrientation_ != deviceOrientation_) {
        attemptRotationToDeviceOrientation();
    }
}

void Application::rotateInterface(Orientation orientation) {
    interfaceOrientation_ = orientation;
    const Rect screen = Screen::main().bounds();
    // The shape comes from the short and long sides, so 320 by 568 becomes 568 by 320 in landscape
    // whichever way the bounds were.
    const double shortSide = std::min(screen.width, screen.height);
    const double longSide = std::max(screen.width, screen.height);
    const Rect rotated = isLandscape(orientation) ? Rect{0, 0, longSide, shortSide}
                                                  : Rect{0, 0, shortSide, longSide};
    Screen::main().setBounds(rotated);
    // Iterates a copy, so windows_ changing during setFrame cannot invalidate the loop.
    const auto windows = windows_;
    for (const auto& window : windows) {
        window->setFrame(rotated);
    }
    // Windows are laid out before the notification, so its observers see the new frames.
    layoutWindows();
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kDidChangeStatusBarOrientationNotification);
}

void Application::layoutWindows() {
    const auto windows = windows_;
    for (const auto& window : windows) {
        window->layoutIfNeeded();
    }
}

void Application::windowDidBecomeKey(const std::shared_ptr<Window>& window) {
    if (!window) return;
    // A window is added once, when it first becomes key, and stays held; keyWindow_ is weak and
    // follows the latest.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
        windows_.push_back(window);
    }
    keyWindow_ = window;
}

}  // namespace ui

#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Responder.h"

namespace ui {

namespace testing {
class ScopedApplication;
}

class Application;
class Window;

// Interface orientations with the platform's values; a mask of supported orientations has the
// bit 1 << value of each: portrait 2, landscape left 16, landscape right 8.
// The device alone can also lie face up or face down, or not know (values 0, 5 and 6); no
// interface takes those.
enum class Orientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 4,
    LandscapeRight = 3,
    FaceUp = 5,
    FaceDown = 6
};

constexpr unsigned orientationMask(Orientation orientation) {
    return 1u << static_cast<unsigned>(orientation);
}

// The application's delegate, created by class name when the application starts.
class ApplicationDelegate : public Responder {
  public:
    virtual bool didFinishLaunchingWithOptions(
        Application& application, const std::map<std::string, std::string>& options) = 0;
    // A URL another application opened into this one; whether it was handled.
    virtual bool openURL(Application& application, const std::string& url,
                         const std::string& sourceApplication, const std::any& annotation);
    // The orientations the interface may take; portrait only unless overridden.
    virtual unsigned supportedInterfaceOrientationsForWindow(Application& application,
                                                             Window* window);
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
};

// The one application: its delegate, its windows, the status bar, URLs and the device's
// orientation. Main thread only. After every pass of the main loop it lays out every window.
//
// Rotation: turning the device asks the delegate for the supported orientations (with the key
// window) and turns the interface only into an allowed one: the screen's bounds swap to the
// landscape or portrait shape and every window takes them and is laid out. When the device's
// orientation is not allowed and the interface's no longer is either, the interface turns to
// the first allowed of portrait, landscape left, landscape right. Controllers ask again after
// each transition whenever the interface is not in portrait or differs from the device, since
// a screen that appears may have changed what is allowed. Something on screen may keep the
// interface as it is while the device turns (see `addOrientationKeeper`); an orientation that is
// no longer allowed is left all the same. After the interface turned, the application posts
// kDidChangeStatusBarOrientationNotification, before the device's notification.
class Application {
  public:
    static Application& shared();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Creates the delegate through the shared class registry and sends it
    // `didFinishLaunchingWithOptions`; then, when `runLoop` is set, runs the main loop until it
    // stops. 0 on success, 1 when no delegate class has that name.
    int applicationMain(int argc, char** argv, const std::string& delegateClassName,
                        bool runLoop = true);
    // The same start without running the loop.
    bool launchForTesting(const std::string& delegateClassName);
    // Ends the application: tells the delegate `applicationWillTerminate`, then lets go of the
    // fingers still down, the delegate and the windows, and so of whatever they show, and
    // cancels the picture downloads still under way.
    void terminate();
    // Terminates, then also forgets the tab items' appearance, the orientation (back to
    // portrait) and what keeps it, the status bar, the installed schemes, the opened URLs, the
    // idle timer, the volume and the brightness (both back to 0.5).
    void resetForTesting();

    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    // In the order they first became key; the application keeps them.
    const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }
    // The newest of them, which screens that cover everything add their views to.
    std::shared_ptr<Window> lastWindow() const {
        return windows_.empty() ? nullptr : windows_.back();
    }

    // A URL opened into the application from outside: handed to the delegate; its answer.
    bool openURLFromOutside(const std::string& url, const std::string& sourceApplication = "");
    // Whether an installed application handles the URL's scheme (the text before ':').
    bool canOpenURL(const std::string& url) const;
    // Hands the URL to the system: recorded; whether something can open it.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setInstalledSchemesForTesting(std::set<std::string> schemes);

    // 0: default (dark content), 1: light content.
    void setStatusBarStyle(int style, bool animated);
    int statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }

    // Turns the simulated device, as a user or a program would; posts
    // "UIDeviceOrientationDidChangeNotification" after the interface has followed (or not).
    void setDeviceOrientation(Orientation orientation);
    Orientation deviceOrientation() const { return deviceOrientation_; }
    Orientation interfaceOrientation() const { return interfaceOrientation_; }
    void attemptRotationToDeviceOrientation();
    // The check that transitions make (see above); for containers.
    void recheckOrientationAfterTransition();
    static constexpr const char* kDidChangeStatusBarOrientationNotification =
        "UIApplicationDidChangeStatusBarOrientationNotification";
    // While `owner` lives and `keeps` answers true, turning the device leaves the interface as
    // it is (a player's screen lock). One keeper that keeps is enough.
    void addOrientationKeeper(const std::shared_ptr<void>& owner, std::function<bool()> keeps);

    // While set, the screen never dims or locks on its own.
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }

    // The system's output volume and the screen's brightness, each 0…1; values outside are
    // clamped and NaN is ignored. A change of the volume posts kSystemVolumeDidChangeNotification.
    static constexpr const char* kSystemVolumeDidChangeNotification =
        "SystemVolumeDidChangeNotification";
    double systemVolume() const { return systemVolume_; }
    void setSystemVolume(double volume);
    double screenBrightness() const { return screenBrightness_; }
    void setScreenBrightness(double brightness);

    // Lays out every window (the main loop does this after each pass).
    void layoutWindows();

    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

  private:
    friend class Window;
    friend class ViewController;
    friend class testing::ScopedApplication;
    Application();

    void windowDidBecomeKey(const std::shared_ptr<Window>& window);
    void rotateInterface(Orientation orientation);
    bool interfaceIsKept();

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::vector<std::shared_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    std::set<std::string> installedSchemes_;
    std::vector<std::string> openedURLs_;
    int statusBarStyle_ = 0;
    bool statusBarHidden_ = false;
    Orientation deviceOrientation_ = Orientation::Portrait;
    Orientation interfaceOrientation_ = Orientation::Portrait;
    struct OrientationKeeper {
        std::weak_ptr<void> owner;
        std::function<bool()> keeps;
    };
    std::vector<OrientationKeeper> orientationKeepers_;
    bool idleTimerDisabled_ = false;
    double systemVolume_ = 0.5;
    double screenBrightness_ = 0.5;
    // Lets the pass observer know this application is gone.
    std::shared_ptr<bool> alive_;
    uint64_t passObserver_ = 0;
};

}  // namespace ui

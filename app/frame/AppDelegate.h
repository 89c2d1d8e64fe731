#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

class RootTabBarController;

// The application's delegate: makes the one window with the start screen as its first root,
// registers the sharing credentials, hands incoming URLs to the sharing service and answers
// which orientations are allowed.
class AppDelegate : public ui::ApplicationDelegate {
  public:
    bool didFinishLaunchingWithOptions(ui::Application& application,
                                       const std::map<std::string, std::string>& options) override;

    // The launch steps, in the order they run.
    void setAppWindows();
    void setRootViewController();
    // Works on the application's key window, not on `window()`: a second delegate (the guide
    // pages make one) installs a new start screen in the one window the app has.
    void setRootVC();
    void share();

    // Whether the sharing service recognised and consumed the URL.
    bool openURL(ui::Application& application, const std::string& url,
                 const std::string& sourceApplication, const std::any& annotation) override;
    // Portrait, plus both landscape orientations while rotation is allowed; never upside down.
    unsigned supportedInterfaceOrientationsForWindow(ui::Application& application,
                                                     ui::Window* window) override;

    // Off at launch; the college screens switch it.
    bool allowRotation() const { return allowRotation_; }
    void setAllowRotation(bool allowRotation) { allowRotation_ = allowRotation; }

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    // Nothing sets it; it stays empty.
    const std::shared_ptr<RootTabBarController>& root() const { return root_; }

    // Nothing is saved or restored around the app's time in the background.
    void applicationWillResignActive(ui::Application&) override {}
    void applicationDidEnterBackground(ui::Application&) override {}
    void applicationWillEnterForeground(ui::Application&) override {}
    void applicationDidBecomeActive(ui::Application&) override {}
    // The start-up record may still be on its way to the disk.
    void applicationWillTerminate(ui::Application&) override;

  private:
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<RootTabBarController> root_;
    bool allowRotation_ = false;
};

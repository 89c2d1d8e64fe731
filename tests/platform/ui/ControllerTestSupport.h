#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Motion.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace uitest {

using Log = std::vector<std::string>;

// A controller that writes its life into a shared log as "<name>.<event>".
class Recorder : public ui::ViewController {
  public:
    Recorder(std::string name, std::shared_ptr<Log> log)
        : name_(std::move(name)), log_(std::move(log)) {}

    void viewDidLoad() override {
        note("didLoad");
        if (onDidLoad) onDidLoad();
    }
    void viewWillAppear(bool) override {
        note("willAppear");
        if (onWillAppear) onWillAppear();
    }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

    std::function<void()> onDidLoad;
    std::function<void()> onWillAppear;

  private:
    void note(const std::string& event) { log_->push_back(name_ + "." + event); }

    std::string name_;
    std::shared_ptr<Log> log_;
};

// Every controller test starts from a fresh application on the manual clock.
class ControllerTest : public test::EnvironmentTest {
  protected:

    std::shared_ptr<Recorder> recorder(const std::string& name) {
        return std::make_shared<Recorder>(name, log);
    }

    std::shared_ptr<ui::Window> visibleWindow(const std::shared_ptr<ui::ViewController>& root) {
        auto window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        return window;
    }

    // The entries of the log since the last call.
    Log takeLog() {
        Log taken = *log;
        log->clear();
        return taken;
    }

    // Taps the middle of `view` the way a finger would, from its window, once no screen moves
    // in or out any more (the window takes no touches meanwhile).
    static ui::TapResult tapOn(const std::shared_ptr<ui::View>& view) {
        auto& loop = ns::RunLoop::main();
        const auto& motion = ui::Motion::shared();
        if (motion.isTransitionRunning()) loop.advance(motion.transitionsEnd() - loop.now());
        auto window = view->window();
        if (!window) return {};
        const ui::Rect bounds = view->bounds();
        const ui::Point middle = view->convertPointToView(
            {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2}, nullptr);
        return window->sendTap(middle);
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
};

}  // namespace uitest

#pragma once

// What the app's tests share: the app launched by the driver against a fixture server, and
// small helpers to script the server and read what the app shows.

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/AppConfig.h"
#include "platform/automation/AppDriver.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/Require.h"
#include "tests/support/TestEnvironment.h"

namespace frametest {

// Registers the classes a launch makes by name. Each test binary defines it once, as far as it
// builds the app: the frame's tests with a placeholder for every tab, a tab's tests with their
// own tab among placeholders (app/frame/testing/TabRoots.h), and the tests of the whole app
// (tests/app/whole) with the app's own wiring.
void wireForTests();

// md5(md5("abc123")) in lowercase hex, worked out beforehand: the form a test password travels in.
constexpr const char* kAbc123Hash = "57f231b1ec41dc6641270cb09a56f897";

// A reply envelope as the server writes it.
inline std::string envelope(const std::string& resCode, const nlohmann::json& data,
                            const std::string& resMsg = "") {
    return nlohmann::json{{"resCode", resCode}, {"resMsg", resMsg}, {"data", data}}.dump();
}
inline std::string success(const nlohmann::json& data) {
    return envelope("0000", data);
}

// The app against its own fixture server. `beforeLaunch` runs in the fresh sandbox just before
// the application starts: the place to store records or cut the network.
//
// When it goes, the test must have ended its timed work and its requests: replies and image
// downloads of the last screen may still arrive (a bounded wait), then the windows are
// released and whatever is still scheduled or in flight fails the test.
class App {
  public:
    explicit App(ui::Size screen = {375, 667}) : environment_(screen) {}
    ~App() {
        if (!driver_) return;
        // What has not settled by then, finishing reports as left behind.
        static_cast<void>(test::Environment::settleRequests());
        // Before the driver goes: it forgets every timer as it does.
        environment_.finish();
    }

    test::FixtureServer server;

    automation::AppDriver& launch(std::function<void()> beforeLaunch = {}) {
        automation::AppDriver::Options options;
        options.serverBaseUrl = server.baseUrl();
        options.applyServerBaseUrl = [](const std::string& url) {
            AppConfig::setServerBaseURLForTesting(url);
        };
        options.registerClasses = [beforeLaunch = std::move(beforeLaunch)] {
            wireForTests();
            if (beforeLaunch) beforeLaunch();
        };
        driver_ =
            std::make_unique<automation::AppDriver>(environment_.platform(), std::move(options));
        driver_->launch();
        return *driver_;
    }

    // Launches and waits until the start screen's request has been answered.
    automation::AppDriver& launchAndStart(std::function<void()> beforeLaunch = {}) {
        launch(std::move(beforeLaunch));
        test::require(driver_->waitForRequest("index/index"), "the start screen answered");
        return *driver_;
    }

    automation::AppDriver& driver() { return *driver_; }
    std::shared_ptr<ui::ViewController> root() const {
        return driver_->window()->rootViewController();
    }

    // The root as the given class, or null.
    template <class T>
    std::shared_ptr<T> rootAs() const {
        return std::dynamic_pointer_cast<T>(root());
    }

    // The controller at the bottom of the root navigation stack, when the root is one.
    template <class T>
    std::shared_ptr<T> stackRootAs() const {
        auto navigation = rootAs<ui::NavigationController>();
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<T>(navigation->viewControllers().front());
    }

  private:
    test::Environment environment_;
    std::unique_ptr<automation::AppDriver> driver_;
};

using test::HeldReplies;

// At a list's first show the screen asks for page 1 and its header asks again. The reply to
// the request that reached the server first comes back with `page`, and only then does the
// other fail in transport. Whether both were seen through.
[[nodiscard]] inline bool answerFirstThenFailSecond(automation::AppDriver& driver,
                                                    HeldReplies& held, const std::string& route,
                                                    const std::string& page) {
    const size_t before = driver.answeredRequests(route);
    if (!held.waitForArrivals(2)) return false;
    held.release(0, {200, page});
    if (!driver.waitForRequests(route, before + 1)) return false;
    held.release(1, {500, "down"});
    if (!driver.waitForRequests(route, before + 2)) return false;
    driver.runPending();
    return true;
}

// The folder in the build tree where tests leave their pictures (never committed).
inline std::filesystem::path snapshotFolder() {
    auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "snapshots";
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace frametest

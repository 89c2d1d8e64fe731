#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace ns::testing {
class TaskEnvironment;
}
namespace automation {
class DriverEnvironment;
}

namespace test {

// One test's world, set up fresh and checked when the test ends. Every test fixture builds on
// it rather than resetting the platform by hand.
//
// It holds the environment of the areas its test binary links (see the libraries in
// tests/support/CMakeLists.txt and the areas' testing libraries, platform/*/testing): the main
// loop on the manual clock at 0 and a background pool of its own (core), a fresh temporary
// sandbox with user defaults read from it (foundation), an HTTP client and reachability settings
// of its own (net), and, from the user interface up, an application without delegate or
// windows on a screen of `screen` points at 2 pixels a point, with every other process-wide
// service of those areas fresh too. Each comes back as it was when the environment goes.
//
// Finishing releases the application's windows, drains the main loop's posted work, and fails
// the running test when it left work behind: timers or delayed performs still scheduled,
// background timer sources still running, posted tasks, background jobs whose reply has not
// run, or HTTP requests in flight. A test that starts timed work ends it (or advances the clock
// past it).
class Environment {
  public:
    explicit Environment(ui::Size screen = {375, 667});
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Empty below the foundation, which the sandbox belongs to.
    const std::filesystem::path& sandbox() const { return sandbox_; }

    // Releases the application's windows, drains the posted work and fails the running test if
    // work is left behind. The destructor does it when nobody did before; call it earlier when
    // something the test holds would otherwise end the leftover work unseen (the app driver
    // forgets every timer when it goes).
    void finish();

    // How long (real seconds) finishing lets background jobs already handed to the pool run out
    // before it counts them as left behind. The default is far beyond any decode the tests
    // start; the test that checks a job left behind sets it short.
    void setBackgroundDrainLimit(double realSeconds) { backgroundDrainSeconds_ = realSeconds; }

    // Waits (bounded, real time) until no request is in flight, image downloads included, and no
    // background job is pending: the last replies and pictures of a screen the test is done
    // with.
    [[nodiscard]] static bool settleRequests(double realSeconds = 10);

    // What is left behind now, as one line ("2 timers or delayed performs, 1 request in
    // flight"); empty when nothing is.
    static std::string leftovers();

    // The platform the test runs in, for the app driver (in binaries that link the automation
    // layer).
    automation::DriverEnvironment& platform();

  private:
    // Set as the world is made.
    std::filesystem::path sandbox_;
    std::unique_ptr<ns::testing::TaskEnvironment> world_;
    bool finished_ = false;
    double backgroundDrainSeconds_ = 30;
    // The environment this one is inside of, back as the current one when this one goes.
    Environment* outer_;
};

// The fixture for tests that need nothing more than a clean world.
class EnvironmentTest : public ::testing::Test {
  protected:
    Environment environment;
};

}  // namespace test

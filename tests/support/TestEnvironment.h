#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ui/Geometry.h"

namespace test {

// One test's world, set up fresh and checked when the test ends. Every test fixture builds on
// it rather than resetting the platform by hand.
//
// Construction makes a fresh temporary sandbox and puts the platform in the state a fresh launch
// finds (see automation::resetPlatform): the main loop on the manual clock at 0, the
// application without delegate or windows, the screen at `screen` points, no animations
// recorded, user defaults read from the new sandbox.
//
// Destruction releases the application's windows, drains the main loop's posted work, and
// fails the running test when it left work behind: timers or delayed performs still
// scheduled, background timer sources still running, or HTTP requests in flight. A test that
// starts timed work ends it (or advances the clock past it). Then it resets the platform again,
// so nothing of this test reaches the next.
class Environment {
  public:
    explicit Environment(ui::Size screen = {375, 667});
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    const std::filesystem::path& sandbox() const { return sandbox_; }

    // Releases the application's windows, drains the posted work and fails the running test if
    // work is left behind. The destructor does it when nobody did before; call it earlier when
    // something the test holds would otherwise end the leftover work unseen (the app driver
    // forgets every timer when it goes).
    void finish();

    // Waits (bounded, real time) until no request is in flight, image downloads included: the
    // last replies of a screen the test is done with.
    static bool settleRequests(double realSeconds = 10);

    // What is left behind now, as one line ("2 timers or delayed performs, 1 request in
    // flight"); empty when nothing is.
    static std::string leftovers();

  private:
    std::filesystem::path sandbox_;
    bool finished_ = false;
};

// The fixture for tests that need nothing more than a clean world.
class EnvironmentTest : public ::testing::Test {
  protected:
    Environment environment;
};

}  // namespace test

/*
 * Tests for Reachability: a testing override beats the result for a loopback server, a loopback
 * server always counts as reachable, loopback hosts are recognised, and host status codes are
 * checked. Server host and override are set through static setters and stay in effect for later
 * calls, so the first test resets the override to None before it ends.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestEnvironment.h"

namespace {

using net::Reachability;

using ReachabilityTest = test::EnvironmentTest;

TEST_F(ReachabilityTest, TestingOverridesWinOverALocalServer) {
    struct Case {
        const char* name;
        Reachability::Override value;
        bool readable;
        bool reachable;
    };
    const Case cases[] = {
        {"no network", Reachability::Override::NoNetwork, true, false},
        {"unreadable flags", Reachability::Override::FlagsUnreadable, false, false},
    };
    // A loopback server is set first so each case shows the override winning over a host that
    // would otherwise be reachable.
    Reachability::setServerHost("http://127.0.0.1:8080");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reachability::setOverrideForTesting(c.value);

        auto flags = Reachability::defaultRouteFlags();

        EXPECT_EQ(flags.readable, c.readable);
        EXPECT_EQ(flags.reachable, c.reachable);
        // Both overrides give no connection-required flag and no network; only the readable flag
        // tells them apart.
        EXPECT_FALSE(flags.connectionRequired);
        EXPECT_FALSE(Reachability::isConnectedToNetwork());
        // With an override set, even localhost gives status 0, whereas it gives 2 in the last
        // test.
        EXPECT_EQ(Reachability::checkNetworkStatus("localhost"), 0);
    }

    // Clearing the override lets the loopback server report connected again.
    Reachability::setOverrideForTesting(Reachability::Override::None);
    EXPECT_TRUE(Reachability::isConnectedToNetwork());
}

TEST_F(ReachabilityTest, AServerOnThisMachineIsAlwaysWithinReach) {
    // These addresses mix scheme, port, path, user info, a bracketed IPv6 literal and a bare
    // address, so the host must be pulled out before the loopback check.
    for (const char* address : {"http://127.0.0.1:8080", "http://localhost:9000/api",
                                "http://user@[::1]:8080", "127.0.0.2"}) {
        SCOPED_TRACE(address);
        Reachability::setServerHost(address);

        auto flags = Reachability::defaultRouteFlags();

        EXPECT_TRUE(flags.readable);
        EXPECT_TRUE(flags.reachable);
        EXPECT_FALSE(flags.connectionRequired);
        EXPECT_TRUE(Reachability::isConnectedToNetwork());
    }
}

TEST_F(ReachabilityTest, LoopbackHostsAreRecognised) {
    struct Case {
        const char* host;
        bool loopback;
    };
    // The whole 127.x.x.x range and any letter case of localhost count as loopback, and brackets
    // around ::1 are accepted; a longer name that begins with localhost and the empty string do
    // not count.
    const Case cases[] = {
        {"localhost", true},          {"LocalHost", true},    {"127.0.0.1", true},
        {"127.255.0.9", true},        {"::1", true},          {"[::1]", true},
        {"128.0.0.1", false},         {"10.0.0.1", false},    {"::2", false},
        {"localhost.example", false}, {"example.com", false}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reachability::isLoopbackHost(c.host), c.loopback) << c.host;
    }
}

TEST_F(ReachabilityTest, HostStatusIsTwoWhenTheNameResolvesAndZeroWhenNot) {
    EXPECT_EQ(Reachability::checkNetworkStatus("localhost"), 2);
    EXPECT_EQ(Reachability::checkNetworkStatus("127.0.0.1"), 2);
    EXPECT_EQ(Reachability::checkNetworkStatus("no-such-host.invalid"), 0);
}

}  // namespace

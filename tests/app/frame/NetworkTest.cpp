// The one server transport: the request as it reaches the server, the callback each outcome
// reaches, and the no-network message's life.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/Network.h"
#include "app/frame/UserInfo.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/TestEnvironment.h"

namespace {

// What one request ended with.
struct Outcome {
    // This is set by the success callback.
    std::optional<std::string> body;
    // This is set by the failure callback with its description.
    std::optional<std::string> failure;
    // This is set by the no-network callback, which hands over the message box.
    std::shared_ptr<ui::AlertController> noNetwork;
    // Counts calls across all three callbacks, so a second or wrong callback shows up as more than
    // 1.
    int calls = 0;
};

class Transport : public test::EnvironmentTest {
  protected:
    // Points reachability at the fixture server's host, so its checks concern the server under
    // test.
    void SetUp() override { net::Reachability::setServerHost(server.baseUrl()); }

    std::shared_ptr<Outcome> post(const Network::Form& form) {
        // The outcome lives in a `shared_ptr` copied into each callback, so it stays valid
        // whenever a callback runs after `post` returns.
        auto outcome = std::make_shared<Outcome>();
        Network::sharedNetwork().postRequestWithUrlString(
            server.baseUrl(), form,
            [outcome](const std::string& body) {
                outcome->body = body;
                ++outcome->calls;
            },
            [outcome](const std::string& description) {
                outcome->failure = description;
                ++outcome->calls;
            },
            [outcome](const std::shared_ptr<ui::AlertController>& message) {
                outcome->noNetwork = message;
                ++outcome->calls;
            });
        return outcome;
    }

    // Whether every outcome came within a bounded real wait.
    [[nodiscard]] bool waitFor(const std::vector<std::shared_ptr<Outcome>>& outcomes) {
        // Pumps the main run loop for up to 10 s of real time until each outcome has seen at least
        // one call. It returns false on time-out, which is why the tests assert on it.
        return ns::RunLoop::main().waitUntil(
            [&] {
                for (const auto& outcome : outcomes) {
                    if (outcome->calls == 0) return false;
                }
                return true;
            },
            10);
    }

    // As a member, the server is built before `SetUp` runs, so `baseUrl()` is valid there.
    test::FixtureServer server;
};

TEST_F(Transport, SendsTheFormAndHeadersByteForByte) {
    server.route("a/b", {200, "{}"});
    auto outcome = post({{"route", "a/b"},
                         {"empty", ""},
                         {"blank", "a b"},
                         {"amp", "x&y"},
                         {"eq", "k=v"},
                         {"slash", "p/q"},
                         {"query", "w?z"},
                         {"cn", "中文"}});
    ASSERT_TRUE(waitFor({outcome}));

    auto requests = server.requests("a/b");
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    // The request goes to the root path; the route travels inside the form body.
    EXPECT_EQ(request.path, "/");
    // Keys come out in sorted order. A space becomes %20, and `&` and `=` are escaped, while `/`
    // and `?` are left as is. Non-ASCII text is sent as percent-encoded UTF-8 bytes, and an empty
    // value still yields "empty=".
    EXPECT_EQ(request.body,
              "amp=x%26y&blank=a%20b&cn=%E4%B8%AD%E6%96%87&empty=&eq=k%3Dv&query=w?z&route=a/"
              "b&slash=p/q");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.header("Accept-Language"), "zh-Hans-CN;q=1, en-CN;q=0.9");
    EXPECT_EQ(request.header("User-Agent"), "vantoro/1.0 (iPhone; iOS 9.3; Scale/2.00)");
}

TEST_F(Transport, EachRequestReachesOnlyItsOwnCallbackOnce) {
    server.route("ok", {200, "{\"resCode\":\"0000\"}"});
    server.route("other", {200, "other bytes \x01\x02"});
    // A 500 status with a body that reads as success.
    server.route("broken", {500, "{\"resCode\":\"0000\",\"resMsg\":\"looks fine\"}"});

    auto ok = post({{"route", "ok"}});
    auto other = post({{"route", "other"}});
    auto broken = post({{"route", "broken"}});
    ASSERT_TRUE(waitFor({ok, other, broken}));
    // One more simulated second gives any duplicate or late callback a chance to show up before
    // the counts are checked.
    ns::RunLoop::main().advance(1);

    EXPECT_EQ(ok->body, "{\"resCode\":\"0000\"}");
    // The body is passed on as raw text, control bytes included; it is not parsed.
    EXPECT_EQ(other->body, "other bytes \x01\x02");
    // A JSON body does not save a failed status: only the failure callback hears of it.
    EXPECT_FALSE(broken->body);
    ASSERT_TRUE(broken->failure);
    EXPECT_FALSE(broken->failure->empty());
    for (const auto& outcome : {ok, other, broken}) {
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_FALSE(outcome->noNetwork);
    }
}

TEST_F(Transport, ALaterRequestAnsweredFirstStillReachesOnlyItsOwnCallbacks) {
    test::HeldReplies held;
    // `HeldReplies` keeps the first request's reply back until the test releases it.
    server.route("first", held.handler());
    server.route("second", {200, "reply to the second"});

    auto first = post({{"route", "first"}});
    auto second = post({{"route", "second"}});
    // The second request is answered while the first still waits, and the second reply reaches
    // only the second outcome.
    ASSERT_TRUE(waitFor({second}));
    EXPECT_EQ(second->body, "reply to the second");
    EXPECT_EQ(first->calls, 0);

    // The first request must have reached the server before its reply is released. Index 0 is the
    // first held arrival.
    ASSERT_TRUE(held.waitForArrivals(1));
    held.release(0, {200, "reply to the first"});
    ASSERT_TRUE(waitFor({first}));
    EXPECT_EQ(first->body, "reply to the first");
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
}

TEST_F(Transport, WithoutNetworkHandsOverTheMessageAtOnceAndSendsNothing) {
    // Reachability is forced to report no network.
    net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
    auto outcome = post({{"route", "ok"}});

    // Before the call returned, on the caller's thread.
    EXPECT_EQ(outcome->calls, 1);
    ASSERT_TRUE(outcome->noNetwork);
    EXPECT_EQ(outcome->noNetwork->title(), std::optional<std::string>(""));
    EXPECT_EQ(outcome->noNetwork->message(), std::optional<std::string>("您的网络存在异常"));
    EXPECT_EQ(outcome->noNetwork->preferredStyle(), ui::AlertController::Style::Alert);
    EXPECT_TRUE(outcome->noNetwork->actions().empty());

    // Five more simulated seconds bring no further callback, and the server saw no request at all.
    ns::RunLoop::main().advance(5);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Transport, EachNoNetworkMessageIsRemovedOneSecondAfterItWasMade) {
    net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
    // Two screens, each showing the message of its own request.
    std::vector<std::shared_ptr<ui::ViewController>> screens;
    for (int i = 0; i < 2; ++i) {
        auto window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        screens.push_back(window->rootViewController());
    }
    auto& loop = ns::RunLoop::main();

    // The first message is made at t=0, then presented by the test, not by the transport.
    auto first = post({{"route", "one"}});
    screens[0]->presentViewController(first->noNetwork, true);
    loop.advance(0.5);
    // The second message is made at t=0.5, so its removal falls at t=1.5 while the first's falls
    // at t=1.0. Each timer counts from when its message was made.
    auto second = post({{"route", "two"}});
    screens[1]->presentViewController(second->noNetwork, true);

    loop.advance(0.49);  // 0.99 s
    EXPECT_EQ(screens[0]->presentedViewController(), first->noNetwork);
    loop.advance(0.01);  // 1.0 s
    EXPECT_EQ(screens[0]->presentedViewController(), nullptr);
    EXPECT_EQ(screens[1]->presentedViewController(), second->noNetwork);
    loop.advance(0.49);  // 1.49 s
    EXPECT_EQ(screens[1]->presentedViewController(), second->noNetwork);
    loop.advance(0.01);  // 1.5 s
    EXPECT_EQ(screens[1]->presentedViewController(), nullptr);
}

TEST_F(Transport, NoNetworkFromAnotherThreadReachesTheCallbackOnTheMainLoop) {
    net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
    auto outcome = std::make_shared<Outcome>();
    bool onMainThread = false;
    std::thread caller([&] {
        // Called from a worker thread with null success and failure callbacks; only the no-network
        // callback is given.
        Network::sharedNetwork().postRequestWithUrlString(
            server.baseUrl(), {{"route", "evaluating/setscore"}}, nullptr, nullptr,
            [&, outcome](const std::shared_ptr<ui::AlertController>& message) {
                // Records whether the callback ran on the main thread.
                onMainThread = ns::RunLoop::main().isMainThread();
                outcome->noNetwork = message;
                ++outcome->calls;
            });
    });
    // After the join, `waitFor` pumps the main loop, which is where the callback is delivered.
    caller.join();
    ASSERT_TRUE(waitFor({outcome}));
    EXPECT_TRUE(onMainThread);

    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
    // The message is presented without animation, and one simulated second later it is gone.
    window->rootViewController()->presentViewController(outcome->noNetwork, false);
    ns::RunLoop::main().advance(1.0);
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}

TEST_F(Transport, AReplyThatTricklesFailsAsTimedOutSixtySecondsAfterTheRequest) {
    // A 2002-byte body sent a byte at a time.
    test::RouteReply trickle{200, std::string(2000, ' ') + "{}"};
    trickle.trickleSeconds = 0.02;  // a byte at a time keeps the idle time-out from firing
    server.route("index/index", trickle);
    std::optional<net::HttpError> failure;
    int calls = 0;
    // Unlike `postRequestWithUrlString`, `postForm` reports a `net::HttpError` that carries a kind
    // as well as a description.
    Network::sharedNetwork().postForm(
        server.baseUrl(), {{"route", "index/index"}}, [&](const std::string&) { ++calls; },
        [&](const net::HttpError& error) {
            failure = error;
            ++calls;
        });
    // Waits until the server holds the request before moving the simulated clock, so the 60 s are
    // counted from a request that was sent.
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [&] { return !server.requests("index/index").empty(); }, 10));

    // At 59.9 s no callback has come; the extra 0.1 s reaches 60 s, and the failure arrives
    // exactly once.
    ns::RunLoop::main().advance(59.9);
    EXPECT_EQ(calls, 0);
    ns::RunLoop::main().advance(0.1);

    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, net::FailureKind::TimedOut);
    EXPECT_EQ(failure->description, "The request timed out.");
}

TEST_F(Transport, ACancelledRequestNeverCallsBack) {
    test::HeldReplies held;
    server.route("slow", held.handler());
    server.route("later", {200, "{}"});
    int calls = 0;
    auto& network = Network::sharedNetwork();
    // `postForm` returns a nonzero id for a request it sent.
    const auto id = network.postForm(
        server.baseUrl(), {{"route", "slow"}}, [&](const std::string&) { ++calls; },
        [&](const net::HttpError&) { ++calls; });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(held.waitForArrivals(1));

    network.cancel(id);
    // Its reply goes out before a later request is even sent: had the cancel been ignored, it
    // would come first.
    held.release(0, {200, "{}"});
    ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return server.answered("slow") == 1; }, 10));
    // The later request acts as a barrier: the cancelled reply was answered before it, so any
    // callback for the cancelled request would have run by the time this one is done.
    auto later = post({{"route", "later"}});
    ASSERT_TRUE(waitFor({later}));

    // Drains queued main-loop work before the counts are checked.
    ns::RunLoop::main().runPending();
    EXPECT_EQ(calls, 0);
    // Cancelling left no entry behind in the client.
    EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 0u);
}

// Pictures of the server held back fill the picture cache's connections to it, and more wait
// their turn; a sign-in posted meanwhile goes out beside them at once and is answered.
TEST_F(Transport, GoesOutAtOnceWhilePicturesOfTheSameServerAreHeld) {
    constexpr size_t kPictures = 8;
    test::HeldReplies pictures;
    server.route("login", {200, R"({"resCode":"0000"})"});
    int picturesAnswered = 0;
    for (size_t k = 0; k < kPictures; ++k) {
        const std::string path = "/picture" + std::to_string(k) + ".png";
        server.route(path, pictures.handler());
        ui::ImageCache::shared().loadImage(
            server.baseUrl() + path,
            [&](const std::shared_ptr<ui::Image>&, const std::string&) { ++picturesAnswered; });
    }
    // Six of the eight picture requests reach the server, which fills the image cache's
    // connections to it; the other two wait.
    ASSERT_TRUE(pictures.waitForArrivals(6));

    // The sign-in is posted while all six pictures are held.
    auto login = post({{"route", "login"}});
    ASSERT_TRUE(waitFor({login})) << "answered while the pictures are held";
    EXPECT_EQ(login->body, R"({"resCode":"0000"})");
    EXPECT_EQ(picturesAnswered, 0);
    EXPECT_EQ(pictures.arrivals(), 6u) << "the pictures still take their turns";
    // Resets the shared image cache, so the held picture loads do not carry into later tests.
    ui::ImageCache::shared().reset();
}

// The application ends while a sign-in waits for its turn behind six requests still on the
// wire: it never reaches the server, where it would open a session nobody receives.
TEST_F(Transport, ARequestWaitingForItsTurnWhenTheApplicationEndsNeverReachesTheServer) {
    constexpr size_t kOnTheWire = 6;
    test::HeldReplies held;
    server.route("slow", held.handler());
    server.route("user/login", {200, "{}"});
    std::vector<std::shared_ptr<Outcome>> slow;
    for (size_t k = 0; k < kOnTheWire; ++k)
        slow.push_back(post({{"route", "slow"}}));
    ASSERT_TRUE(held.waitForArrivals(kOnTheWire));
    auto login = post({{"route", "user/login"}});
    // In its server's lane, waiting for a turn.
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [] { return net::HttpClient::shared().openTransferCount() == kOnTheWire + 1; }, 10));

    // Ends the application before any connection frees up.
    ui::Application::shared().terminate();
    for (size_t k = 0; k < kOnTheWire; ++k)
        held.release(k, {200, "{}"});
    ASSERT_TRUE(waitFor(slow)) << "what was on the wire is answered";
    // Had the sign-in gone out once a lane freed, the server would be answering it.
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [] { return net::HttpClient::shared().openTransferCount() == 0; }, 10));
    ns::RunLoop::main().runPending();
    // The sign-in never reached the server and never called back.
    EXPECT_TRUE(server.requests("user/login").empty());
    EXPECT_EQ(login->calls, 0);
    EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 0u);
}

TEST_F(Transport, WithoutNetworkOrAScreenToTellTheFailureSaysNoNetwork) {
    net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
    std::optional<net::HttpError> failure;
    // `postForm` with no network returns id 0 and calls the failure callback at once. The success
    // callback may be null.
    const auto id = Network::sharedNetwork().postForm(
        server.baseUrl(), {{"route", "ok"}}, nullptr,
        [&](const net::HttpError& error) { failure = error; });

    EXPECT_EQ(id, 0u);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, net::FailureKind::NoNetwork);
    // The failure carries the same text as the no-network message box.
    EXPECT_EQ(failure->description, "您的网络存在异常");
    EXPECT_TRUE(server.requests().empty());
}

TEST(RequestEnvelope, CarriesTheCommonKeysAndTheTokenByTheRouteRule) {
    // Sets up an isolated test environment for the session store.
    test::Environment environment;
    using Token = RequestEnvelope::Token;
    // Keys every request carries: `appid`, `phone_system`, `route` and `version_code`.
    const Network::Form common{
        {"appid", "1"}, {"phone_system", "2"}, {"route", "r"}, {"version_code", "1"}};

    // Builds the common form plus the given token value.
    auto withToken = [&](const std::string& token) {
        auto form = common;
        form["token"] = token;
        return form;
    };
    // No session stored: an empty token.
    EXPECT_EQ(RequestEnvelope::form("r"), withToken(""));
    // `Token::Empty` always sends an empty token. `Token::None` leaves the token key out of the
    // form.
    EXPECT_EQ(RequestEnvelope::form("r", Token::Empty), withToken(""));
    EXPECT_EQ(RequestEnvelope::form("r", Token::None), common);

    // Stores a session token.
    UserInfo info;
    info.token = "abc";
    ASSERT_TRUE(UserInfo::write(info));
    // By default the form carries the stored token, while `Empty` and `None` ignore it.
    EXPECT_EQ(RequestEnvelope::form("r"), withToken("abc"));
    EXPECT_EQ(RequestEnvelope::form("r", Token::Empty), withToken(""));
    EXPECT_EQ(RequestEnvelope::form("r", Token::None), common);
}

}  // namespace

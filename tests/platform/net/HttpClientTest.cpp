/*
 * Drives the HTTP client end to end against in-process fixture servers and checks its contract.
 * Callbacks run on the main thread, and only while the main loop is pumped. Exactly one of success
 * or failure runs, cancelling or destroying the client silences callbacks, and each failure
 * carries a fixed text and kind. Tests either pump the main loop (waitUntil, runPending, advance)
 * or poll without pumping (waitWithoutPumping), which tells work done on the client's worker apart
 * from delivery on the main loop. HeldReplies keeps chosen server replies pending until they are
 * released, so each test can fix the order of events. Further tests cover streamed chunks and
 * their flow control, redirect policies, lanes per kind of traffic, overall time limits on the
 * loop's clock, allowed URL schemes and close-on-exec descriptors.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <cstdio>
#include <sstream>
#include <set>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/RunLoop.h"
#include "platform/net/FormEncoding.h"
#include "tests/platform/net/Exchange.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/SocketTable.h"
#include "tests/support/TestEnvironment.h"

namespace {

using nettest::Exchange;
using test::RecordedRequest;
using test::RouteReply;

// The base fixture gives one fixture server per test and builds form POSTs aimed at its root,
// where dispatch goes by the form's route field.
class HttpClientTest : public test::EnvironmentTest {
  protected:
    static ns::RunLoop& loop() { return ns::RunLoop::main(); }

    net::HttpRequest post(std::map<std::string, std::string> form) const {
        net::HttpRequest request;
        request.url = server.baseUrl();
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = net::formBody(form);
        return request;
    }

    // Polls without running the main loop, so nothing posted to it can run meanwhile.
    [[nodiscard]] static bool waitWithoutPumping(const std::function<bool()>& done) {
        // Uses steady_clock, so the ten seconds are real time and not the main loop's own clock,
        // which advance() moves.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Yields between polls, and nothing queued on the main loop runs here.
            std::this_thread::yield();
        }
        return true;
    }

    test::FixtureServer server;
};

TEST_F(HttpClientTest, CompletionRunsOnTheMainThreadOnlyWhileTheMainLoopIsPumped) {
    server.route("ping", RouteReply{200, "pong"});
    // The flag is true only around waitUntil, so the recorded copy shows whether the callback ran
    // inside the pump.
    bool pumping = false;
    struct Run {
        std::thread::id thread;
        bool whilePumping;
    };
    std::optional<Run> run;
    auto record = [&] { run = Run{std::this_thread::get_id(), pumping}; };
    net::HttpClient::shared().send(
        post({{"route", "ping"}}), [&](const net::HttpResponse&) { record(); },
        [&](const net::HttpError&) { record(); });

    // The server has answered, yet without pumping the completion stays queued, so nothing can
    // have been recorded yet.
    ASSERT_TRUE(waitWithoutPumping([&] { return server.answered("ping") == 1; }));
    EXPECT_FALSE(run.has_value());

    pumping = true;
    // Both callbacks record, so a failure also ends this wait, and the thread and pumping checks
    // still apply to it.
    ASSERT_TRUE(loop().waitUntil([&] { return run.has_value(); }, 10));
    pumping = false;
    EXPECT_EQ(run->thread, std::this_thread::get_id());
    EXPECT_TRUE(run->whilePumping);
}

TEST_F(HttpClientTest, ConcurrentRequestsEachGetTheirOwnReplyWhicheverArrivesFirst) {
    // The first is answered only once the second's reply has come.
    test::HeldReplies first;
    // "first" is held at the server while "second" is answered at once, so the replies come back
    // in the reverse of send order.
    server.route("echo", [held = first.handler()](const RecordedRequest& request) {
        if (request.form.at("n") == "first") return held(request);
        return RouteReply{200, "reply to second"};
    });
    std::vector<std::string> arrivals;
    // n is a fresh copy on each pass, and each lambda captures it by value, so each arrival is
    // labelled with its own request.
    for (std::string n : {"first", "second"}) {
        net::HttpClient::shared().send(
            post({{"route", "echo"}, {"n", n}}),
            [&arrivals, n](const net::HttpResponse& response) {
                arrivals.push_back(n + ": " + response.body);
            },
            [&arrivals, n](const net::HttpError& error) {
                arrivals.push_back(n + " failed: " + error.description);
            });
    }
    // Both requests count as in flight right after send, before any reply.
    EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 2u);

    // Waits until "first" is held at the server and "second" has been delivered, and only then
    // lets "first" go.
    ASSERT_TRUE(first.waitForArrivals(1));
    ASSERT_TRUE(loop().waitUntil([&] { return arrivals.size() == 1; }, 10));
    first.release(0, {200, "reply to first"});
    ASSERT_TRUE(loop().waitUntil([&] { return arrivals.size() == 2; }, 10));
    EXPECT_EQ(arrivals,
              (std::vector<std::string>{"second: reply to second", "first: reply to first"}));
}

TEST_F(HttpClientTest, FailuresReachOnlyTheFailureCallbackOnceWithThePlatformsText) {
    enum class Target { Fixture, ClosedPort, UnknownHost };
    struct Case {
        const char* name;
        Target target;
        RouteReply reply;
        double timeoutSeconds;
        std::string description;
        long status;
        net::FailureKind kind;
        // Held at the server until the client has given up, then sent.
        bool heldUntilFailed = false;
    };
    // This 500 has a body shaped like a successful JSON reply, yet the status alone must make it a
    // failure.
    RouteReply jsonError{500,
                         R"({"resCode":"0000","resMsg":"ok","data":{}})",
                         {{"Content-Type", "application/json"}}};
    RouteReply late{200, "too late"};
    RouteReply dropped;
    dropped.dropConnection = true;
    const Case cases[] = {
        {"500 with a JSON body", Target::Fixture, jsonError, 60,
         "Request failed: internal server error (500)", 500, net::FailureKind::HttpStatus},
        {"404", Target::Fixture, RouteReply{404, "gone"}, 60, "Request failed: not found (404)",
         404, net::FailureKind::HttpStatus},
        {"503", Target::Fixture, RouteReply{503}, 60, "Request failed: service unavailable (503)",
         503, net::FailureKind::HttpStatus},
        {"time-out", Target::Fixture, late, 0.3, "The request timed out.", 0,
         net::FailureKind::TimedOut, true},
        {"dropped connection", Target::Fixture, dropped, 60, "The network connection was lost.", 0,
         net::FailureKind::ConnectionLost},
        {"refused connection", Target::ClosedPort, {}, 60, "Could not connect to the server.", 0,
         net::FailureKind::CannotConnect},
        {"unknown host",
         Target::UnknownHost,
         {},
         60,
         "A server with the specified hostname could not be found.",
         0,
         net::FailureKind::CannotFindHost},
    };
    // Keeps the URL of a server that has already been destroyed, so nothing should be listening at
    // that port.
    std::string closedPortUrl = [] {
        test::FixtureServer gone;
        return gone.baseUrl();
    }();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous row's route and records, and each row gets its own HeldReplies.
        server.reset();
        test::HeldReplies held;
        if (c.heldUntilFailed)
            server.route("op", held.handler());
        else
            server.route("op", c.reply);
        auto request = post({{"route", "op"}});
        request.timeoutSeconds = c.timeoutSeconds;
        if (c.target == Target::ClosedPort) request.url = closedPortUrl;
        // ".invalid" is a reserved top-level domain, so name lookup for it fails.
        if (c.target == Target::UnknownHost) request.url = "http://no-such-host.invalid/";

        auto outcome = nettest::start(request);
        // In the time-out row, waits until the server holds the request, so the 0.3 s limit runs
        // out while the request sits at the server.
        if (c.heldUntilFailed) {
            ASSERT_TRUE(held.waitForArrivals(1));
        }
        ASSERT_TRUE(nettest::finish(outcome));
        // The held reply goes out only now, after the client has given up, and it must not cause a
        // second callback.
        if (c.heldUntilFailed) held.release(0, c.reply);

        EXPECT_EQ(outcome->successes, 0);
        EXPECT_EQ(outcome->failures, 1);
        EXPECT_EQ(outcome->error.description, c.description);
        EXPECT_EQ(outcome->error.status, c.status);
        EXPECT_EQ(outcome->error.kind, c.kind);
        EXPECT_TRUE(outcome->onMainThread);
    }
}

TEST_F(HttpClientTest, HeadersAndTheExactBodyReachTheServerAndTheReplyBytesComeBackUnchanged) {
    std::map<std::string, std::string> form = {
        {"route", "personal/uploadbase64"},
        {"nick_name", "小明 & 朋友 = ?/~"},
        // Larger than the form size many servers accept by default.
        {"image", std::string(20000, 'Q') + "+/="},
    };
    // The explicit length of 26 keeps the embedded NUL and the two high bytes, so the client must
    // return the body as raw bytes of exactly that size.
    const std::string replyBytes("{\"resCode\":\"0000\"}\0\xff\xfe tail", 26);
    server.route("personal/uploadbase64",
                 RouteReply{200, replyBytes, {{"X-Reply", "yes"}, {"Content-Type", "text/html"}}});
    auto request = post(form);
    request.headers.emplace_back("Accept-Language", "zh-Hans-CN;q=1, en-CN;q=0.9");
    request.headers.emplace_back("User-Agent", "Vantoro/1.0 (iPhone; iOS 8.0; Scale/2.00)");

    auto outcome = nettest::exchange(request);

    auto received = server.requests("personal/uploadbase64");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    // The body arrives at the server byte for byte as formBody made it, so the client adds no
    // encoding of its own.
    EXPECT_EQ(received[0].body, request.body);
    EXPECT_EQ(received[0].form, form);
    // Header lookup here uses a lower-case name, and on the reply below it uses "x-REPLY", so
    // names match whatever their case.
    EXPECT_EQ(received[0].header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(received[0].header("Accept-Language"), "zh-Hans-CN;q=1, en-CN;q=0.9");
    EXPECT_EQ(received[0].header("User-Agent"), "Vantoro/1.0 (iPhone; iOS 8.0; Scale/2.00)");

    ASSERT_EQ(outcome->successes, 1);
    EXPECT_EQ(outcome->failures, 0);
    EXPECT_EQ(outcome->response.status, 200);
    EXPECT_EQ(outcome->response.body, replyBytes);
    EXPECT_EQ(outcome->response.header("x-REPLY"), "yes");
    EXPECT_EQ(outcome->response.header("Content-Type"), "text/html");
    // A header that is absent gives nullopt, not an empty string.
    EXPECT_EQ(outcome->response.header("X-Absent"), std::nullopt);
}

class HttpClientStreamingTest : public HttpClientTest {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("vantoro-net-" + std::to_string(server.port()));
        std::filesystem::create_directories(folder);
        // Fills 300000 bytes with a fixed pattern, and the streamed result is compared against it
        // whole.
        for (size_t i = 0; i < 300000; ++i)
            content += static_cast<char>((i * 7919) >> 3);
        // Binary mode writes the bytes exactly as they are.
        std::ofstream(folder / "clip.mp4", std::ios::binary) << content;
        server.serveStatic("/media/", folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::string content;
};

TEST_F(HttpClientStreamingTest, ChunksArriveOnTheMainLoopInOrderBeforeTheSuccess) {
    std::string streamed;
    bool chunksOnMainThread = true;
    std::optional<size_t> streamedAtSuccess;
    auto request = nettest::get(server.baseUrl() + "/media/clip.mp4");
    // With onData set, every byte goes through this callback and the success carries an empty
    // body, and no chunk may come after the success.
    request.onData = [&](std::string_view chunk) {
        EXPECT_FALSE(streamedAtSuccess.has_value()) << "chunk after the success";
        chunksOnMainThread &= loop().isMainThread();
        streamed.append(chunk);
    };
    net::HttpClient::shared().send(
        request,
        [&](const net::HttpResponse& response) {
            // Records how much had streamed when success ran; it must equal the file size, which
            // shows every chunk came first.
            streamedAtSuccess = streamed.size();
            EXPECT_EQ(response.status, 200);
            EXPECT_TRUE(response.body.empty()) << response.body.size() << " bytes";
        },
        [](const net::HttpError& error) { ADD_FAILURE() << error.description; });

    ASSERT_TRUE(loop().waitUntil([&] { return streamedAtSuccess.has_value(); }, 10));
    EXPECT_EQ(*streamedAtSuccess, content.size());
    EXPECT_TRUE(streamed == content) << "the chunks differ from the file";
    EXPECT_TRUE(chunksOnMainThread);
}

TEST_F(HttpClientStreamingTest, CancellingFromAChunkStopsEveryLaterCallback) {
    int chunks = 0;
    auto& client = net::HttpClient::shared();
    std::shared_ptr<Exchange> later;
    net::HttpClient::RequestId id = 0;
    auto request = nettest::get(server.baseUrl() + "/media/clip.mp4");
    // Only the first chunk acts: it cancels its own request from inside its callback and starts
    // another request, whose answer shows that the loop has moved on.
    request.onData = [&](std::string_view) {
        // Every chunk is counted, so a chunk delivered after the cancel would push the count above
        // 1.
        if (++chunks > 1) return;
        client.cancel(id);
        later = nettest::start(post({{"route", "later"}}));
    };
    auto cancelled = nettest::start(request, client, &id);

    ASSERT_TRUE(loop().waitUntil([&] { return later && later->calls() > 0; }, 10));
    // Waits for the later answer and for the server to finish sending the file, then drains once
    // more, so any stray chunk or completion of the cancelled request would already have run.
    ASSERT_TRUE(loop().waitUntil([&] { return server.answered("/media/clip.mp4") == 1; }, 10));
    loop().runPending();
    EXPECT_EQ(chunks, 1);
    EXPECT_EQ(cancelled->calls(), 0);
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
    test::HeldReplies held;
    server.route("slow", held.handler());
    server.route("later", RouteReply{200, "later"});
    auto& client = net::HttpClient::shared();
    net::HttpClient::RequestId id = 0;

    auto cancelled = nettest::start(post({{"route", "slow"}}), client, &id);
    ASSERT_TRUE(held.waitForArrivals(1));
    client.cancel(id);
    // Cancel removes the request from the in-flight count at once, even though its reply is still
    // held at the server.
    EXPECT_EQ(client.inFlightCount(), 0u);
    client.cancel(id);  // a second cancel is harmless
    // Its reply goes out before a later request is even sent: had the cancel been ignored, it
    // would come first.
    held.release(0, {200, "slow"});
    // The slow reply is sent before "later" goes out, so a callback leaked from the cancelled
    // request would be queued ahead of later's.
    ASSERT_TRUE(loop().waitUntil([&] { return server.answered("slow") == 1; }, 10));
    auto later = nettest::start(post({{"route", "later"}}));

    ASSERT_TRUE(nettest::finish(later));
    loop().runPending();
    EXPECT_EQ(later->successes, 1);
    EXPECT_EQ(cancelled->calls(), 0);
}

TEST_F(HttpClientTest, ADestroyedClientDropsItsRequestsWithoutCallingBack) {
    // Held until the client is gone.
    test::HeldReplies slow;
    server.route("slow", slow.handler());
    server.route("fast", RouteReply{200, "fast"});
    std::shared_ptr<Exchange> orphan;
    {
        net::HttpClient client;
        orphan = nettest::start(post({{"route", "slow"}}), client);
        // Waits, without pumping, for the request to reach the server, so nothing of this client
        // is delivered before it is destroyed.
        ASSERT_TRUE(waitWithoutPumping([&] { return !server.requests("slow").empty(); }));
    }

    ASSERT_TRUE(slow.waitForArrivals(1));
    slow.release(0, {200, "slow"});
    // A request on the shared client serves as a marker that the loop has handled events after the
    // slow reply.
    auto later = nettest::exchange(post({{"route", "fast"}}));
    ASSERT_TRUE(loop().waitUntil([&] { return server.answered("slow") == 1; }, 10));
    loop().runPending();
    EXPECT_EQ(later->successes, 1);
    EXPECT_EQ(orphan->calls(), 0);
}

TEST_F(HttpClientTest, TheCompletionObserverSeesEachAnsweredRequestAfterItsOwnCallback) {
    server.route("ok", RouteReply{200, "fine"});
    server.route("missing", RouteReply{404, "gone"});
    // Held until the others have been answered.
    test::HeldReplies slow;
    server.route("slow", slow.handler());
    struct Seen {
        std::string route;
        long status;
        bool failed;
        int callbacksBefore;
    };
    std::vector<Seen> seen;
    std::shared_ptr<Exchange> ok, missing;
    // Counts the callbacks run so far on the two watched exchanges; stored with each observer
    // call, it shows that the observer runs after the request's own callback.
    auto callbacksSoFar = [&] { return (ok ? ok->calls() : 0) + (missing ? missing->calls() : 0); };
    // The observer is static, so it covers every client, and each answered request gives it
    // exactly one of a response or an error.
    net::HttpClient::setCompletionObserver([&](const net::HttpRequest& request,
                                               const net::HttpResponse* response,
                                               const net::HttpError* error) {
        EXPECT_NE(response == nullptr, error == nullptr);
        seen.push_back({net::decodeForm(request.body)["route"],
                        response ? response->status : error->status, error != nullptr,
                        callbacksSoFar()});
    });
    // Removes the observer when the test ends, even after a failed ASSERT, so later tests are not
    // observed.
    struct RemoveObserver {
        ~RemoveObserver() { net::HttpClient::setCompletionObserver(nullptr); }
    } removeObserver;

    auto& client = net::HttpClient::shared();
    net::HttpClient::RequestId slowId = 0;
    // The slow request is cancelled after it reaches the server, so its later reply must not reach
    // the observer, which leaves two entries rather than three.
    auto cancelled = nettest::start(post({{"route", "slow"}}), client, &slowId);
    ASSERT_TRUE(waitWithoutPumping([&] { return !server.requests("slow").empty(); }));
    client.cancel(slowId);
    ok = nettest::start(post({{"route", "ok"}}));
    ASSERT_TRUE(nettest::finish(ok));
    missing = nettest::start(post({{"route", "missing"}}));
    ASSERT_TRUE(nettest::finish(missing));
    ASSERT_TRUE(slow.waitForArrivals(1));
    slow.release(0, {200, "slow"});
    ASSERT_TRUE(loop().waitUntil([&] { return server.answered("slow") == 1; }, 10));
    loop().runPending();

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].route, "ok");
    EXPECT_EQ(seen[0].status, 200);
    EXPECT_FALSE(seen[0].failed);
    // ok's own success (1 callback) ran before the observer saw it, and missing's failure brings
    // the count to 2.
    EXPECT_EQ(seen[0].callbacksBefore, 1);
    EXPECT_EQ(seen[1].route, "missing");
    EXPECT_EQ(seen[1].status, 404);
    EXPECT_TRUE(seen[1].failed);
    EXPECT_EQ(seen[1].callbacksBefore, 2);
}

// Records the thread that destroys it: what a caller captured must die on the main loop.
struct Witness {
    explicit Witness(std::thread::id* destroyedOn) : destroyedOn(destroyedOn) {}
    // Writes through the pointer, so the pointed-to id must outlive the witness.
    ~Witness() { *destroyedOn = std::this_thread::get_id(); }
    std::thread::id* destroyedOn;
};

TEST_F(HttpClientTest, ACancelFromAnotherThreadStopsTheTransferAndReleasesTheCallbacksOnTheMainLoop) {
    // Never answered: let go with a failure once the test is over.
    test::HeldReplies slow;
    server.route("slow", slow.handler());
    net::HttpClient client;
    std::thread::id destroyedOn;
    // After the reset below, only the two callbacks own the witness, so it dies exactly when the
    // client lets the callbacks go.
    auto witness = std::make_shared<Witness>(&destroyedOn);
    int calls = 0;
    auto id = client.send(
        post({{"route", "slow"}}), [&calls, witness](const net::HttpResponse&) { ++calls; },
        [&calls, witness](const net::HttpError&) { ++calls; });
    witness.reset();
    ASSERT_TRUE(waitWithoutPumping([&] { return !server.requests("slow").empty(); }));
    // Exactly one transfer is open on the worker while the server holds the reply.
    ASSERT_EQ(client.openTransferCount(), 1u);

    // Cancels from a second thread and joins it, so the cancel has returned before any check runs.
    std::thread([&] { client.cancel(id); }).join();

    EXPECT_EQ(client.inFlightCount(), 0u);
    // The worker closes the transfer without the main loop running.
    ASSERT_TRUE(waitWithoutPumping([&] { return client.openTransferCount() == 0; }))
        << "the worker kept the transfer open";
    // A default thread id means the witness still lives, because the callbacks are kept until the
    // main loop runs.
    EXPECT_EQ(destroyedOn, std::thread::id()) << "released off the main loop";
    loop().runPending();
    // Running the pending main-loop work releases the callbacks, so the witness is destroyed on
    // this main thread.
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientStreamingTest, ARangeStreamsWithItsHeadFirstAndAtMostTheAllowedChunksWaiting) {
    constexpr size_t kLimit = 2;
    net::HttpClient client;
    net::HttpClient::RequestId id = 0;
    std::optional<net::HttpResponse> head;
    std::string streamed;
    size_t mostWaiting = 0;
    bool done = false;
    auto request = nettest::get(server.baseUrl() + "/media/clip.mp4", {{"Range", "bytes=1000-"}});
    // No more than kLimit read chunks may be waiting for delivery at any time.
    request.maxChunksInFlight = kLimit;
    // Gets the head, with its status, headers and empty body, exactly once and before any chunk.
    request.onResponse = [&](const net::HttpResponse& response) {
        EXPECT_FALSE(head.has_value()) << "a second head";
        EXPECT_TRUE(streamed.empty()) << "the head after a chunk";
        head = response;
    };
    request.onData = [&](std::string_view chunk) {
        streamed.append(chunk);
        // Give the worker every chance to run ahead: it either fills the allowance or has read
        // the whole reply. Either is fine here (what arrives is checked below), but one of them
        // must come.
        EXPECT_TRUE(waitWithoutPumping([&] {
            // chunksAwaitingDelivery counts chunks the worker has read but not yet handed to
            // onData.
            return client.chunksAwaitingDelivery(id) >= kLimit || client.openTransferCount() == 0;
        }));
        mostWaiting = std::max(mostWaiting, client.chunksAwaitingDelivery(id));
    };
    id = client.send(
        request, [&](const net::HttpResponse&) { done = true; },
        [&](const net::HttpError& error) {
            done = true;
            ADD_FAILURE() << error.description;
        });

    ASSERT_TRUE(loop().waitUntil([&] { return done; }, 20));
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(head->status, 206);
    // The range runs from byte 1000 to the last of 300000 bytes, so "bytes 1000-299999/300000".
    EXPECT_EQ(head->header("Content-Range"),
              "bytes 1000-" + std::to_string(content.size() - 1) + "/" +
                  std::to_string(content.size()));
    EXPECT_TRUE(head->body.empty());
    EXPECT_TRUE(streamed == content.substr(1000)) << "the streamed bytes differ from the range";
    // The 299000 streamed bytes reached the allowance of 2 at least once and never went past it.
    EXPECT_EQ(mostWaiting, kLimit);
}

// Two servers: the one a request was meant for, and another that a redirect points to.
class HttpRedirectTest : public HttpClientTest {
  protected:
    // A second server on its own port, so "another port" means another origin.
    test::FixtureServer elsewhere;
};

TEST_F(HttpRedirectTest, EachPolicyDecidesWhereARequestGoesAndWhatItCarries) {
    enum class Target { SameServer, OtherPort };
    struct Case {
        const char* name;
        std::string method;
        int status;
        Target target;
        net::RedirectPolicy policy;
        bool followed;
        std::string methodThere;
        bool credentialsThere;
    };
    using net::RedirectPolicy;
    // SameOrigin follows only within the same server and keeps a POST with its body on a 307.
    // Refuse follows nothing. Follow crosses to another port but drops Authorization there. A 303
    // turns a POST into a GET with no body.
    const Case cases[] = {
        {"307 of a post to another port", "POST", 307, Target::OtherPort, RedirectPolicy::SameOrigin,
         false, "", false},
        {"302 of a post to another port", "POST", 302, Target::OtherPort, RedirectPolicy::SameOrigin,
         false, "", false},
        {"307 of a post on the same server", "POST", 307, Target::SameServer,
         RedirectPolicy::SameOrigin, true, "POST", true},
        {"302 with redirects refused", "POST", 302, Target::SameServer, RedirectPolicy::Refuse,
         false, "", false},
        {"302 of a get to another port", "GET", 302, Target::OtherPort, RedirectPolicy::Follow, true,
         "GET", false},
        {"303 of a post on the same server", "POST", 303, Target::SameServer,
         RedirectPolicy::Follow, true, "GET", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        elsewhere.reset();
        // The target is "/moved" on either this server or the other one.
        auto& there = c.target == Target::OtherPort ? elsewhere : server;
        const std::string targetUrl = there.baseUrl() + "/moved";
        // A form names its route wherever it is posted; the path tells the two apart.
        auto answer = [&](const RecordedRequest& request) {
            if (request.path == "/moved") return RouteReply{200, "arrived"};
            return RouteReply{c.status, "", {{"Location", targetUrl}}};
        };
        // Registered under the form route and both paths on both servers, so the request is
        // redirected wherever it lands.
        for (auto* each : {&server, &elsewhere}) {
            for (const char* route : {"op", "/", "/moved"})
                each->route(route, answer);
        }
        auto request = post({{"route", "op"}, {"password", "5f4dcc3b"}});
        request.method = c.method;
        // A GET carries no body.
        if (c.method == "GET") request.body.clear();
        // Authorization is the credential the rows check, and Range must be kept on every followed
        // hop.
        request.headers.emplace_back("Authorization", "Bearer TOKEN");
        request.headers.emplace_back("Range", "bytes=0-");
        request.redirects = c.policy;

        auto outcome = nettest::exchange(request);

        std::vector<RecordedRequest> arrived;
        // Only hits on "/moved" of the target server count as arrivals.
        for (const auto& request : there.requests()) {
            if (request.path == "/moved") arrived.push_back(request);
        }
        // An unfollowed redirect fails with kind HttpStatus and carries the 3xx status.
        if (!c.followed) {
            EXPECT_TRUE(arrived.empty()) << "something reached the redirect's target";
            EXPECT_EQ(outcome->failures, 1);
            EXPECT_EQ(outcome->error.kind, net::FailureKind::HttpStatus);
            EXPECT_EQ(outcome->error.status, c.status);
            continue;
        }
        EXPECT_EQ(outcome->successes, 1);
        EXPECT_EQ(outcome->response.body, "arrived");
        ASSERT_EQ(arrived.size(), 1u);
        EXPECT_EQ(arrived[0].method, c.methodThere);
        EXPECT_EQ(arrived[0].header("Range"), "bytes=0-");
        EXPECT_EQ(arrived[0].header("Authorization").has_value(), c.credentialsThere);
        if (c.methodThere == "POST") {
            EXPECT_EQ(arrived[0].form.at("password"), "5f4dcc3b");
        } else {
            EXPECT_TRUE(arrived[0].body.empty());
        }
    }
}

// The largest the process's resident memory has been since `resetPeakMemory`, in bytes.
void resetPeakMemory() {
    // Resets the peak that VmHWM reports, so the next read counts only what comes after.
    std::ofstream("/proc/self/clear_refs") << "5";
}
// Reads the VmHWM line, given in kB, and converts it to bytes, returning 0 if the line is missing.
uint64_t peakMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

// A failure carries no body, so an error reply's body is never kept, however long the server
// makes it.
TEST_F(HttpClientTest, AnErrorReplysBodyIsNotKept) {
    // 192 << 20 is 201326592 bytes, which is 192 MiB.
    constexpr uint64_t kBodyBytes = 192u << 20;
    const auto file = std::filesystem::temp_directory_path() /
                      ("vantoro-error-body-" + std::to_string(::getpid()));
    std::ofstream{file}.close();
    std::filesystem::resize_file(file, kBodyBytes);  // sparse: it costs no memory to serve
    RouteReply notFound{404};
    // Serves the whole file as the body of the 404.
    notFound.filePart = RouteReply::FilePart{file, 0, kBodyBytes};
    server.route("missing", notFound);

    resetPeakMemory();
    const uint64_t before = peakMemory();
    auto outcome = nettest::start(post({{"route", "missing"}}));
    ASSERT_TRUE(nettest::finish(outcome));
    std::filesystem::remove(file);

    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.status, 404);
    // Allows a rise of less than a quarter of the body, 48 MiB, so the 192 MiB were not buffered.
    EXPECT_LT(peakMemory() - before, kBodyBytes / 4) << "the body was held";
}

TEST_F(HttpClientTest, ATricklingReplyFailsAtTheOverallLimitOnTheMainLoopsClock) {
    RouteReply trickle{200, std::string(400, 'x')};
    trickle.trickleSeconds = 0.02;  // never idle for long, and never done within the test
    server.route("trickle", trickle);
    net::HttpClient client;
    auto request = post({{"route", "trickle"}});
    // The 60 s limit is counted on the main loop's clock, which advance() moves without any real
    // waiting.
    request.totalTimeoutSeconds = 60;
    auto outcome = nettest::start(request, client);
    ASSERT_TRUE(waitWithoutPumping([&] { return !server.requests("trickle").empty(); }));

    // At 59.9 s no callback has run, and the last 0.1 s reaches 60 and delivers the failure within
    // advance itself.
    loop().advance(59.9);
    EXPECT_EQ(outcome->calls(), 0);
    loop().advance(0.1);

    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.description, "The request timed out.");
    EXPECT_EQ(outcome->error.kind, net::FailureKind::TimedOut);
    // The worker then closes the transfer, and one more drain must not add a second callback.
    ASSERT_TRUE(waitWithoutPumping([&] { return client.openTransferCount() == 0; }));
    loop().runPending();
    EXPECT_EQ(outcome->calls(), 1);
}

// Twenty pictures of one server, every reply held: six go out at once, and each reply let go
// lets the next one go, in the order they were asked for. Their overall limits count from when
// they went out, so waiting their turn costs none of it.
TEST_F(HttpClientTest, PicturesOfOneServerGoOutSixAtATimeInTurnWithoutTimingOutWhileWaiting) {
    constexpr int kPictures = 20;
    constexpr size_t kCap = 6;
    struct Arrival {
        int picture;
        size_t releasedBefore;
    };
    // The route handler runs apart from the test thread, so arrivals and released are guarded by
    // this mutex.
    std::mutex mutex;
    std::vector<Arrival> arrivals;
    size_t released = 0;
    test::HeldReplies held;
    server.route("/picture.png", [&, hold = held.handler()](const RecordedRequest& request) {
        {
            std::lock_guard lock(mutex);
            // Each arrival stores its picture number and how many replies had been released by
            // then.
            arrivals.push_back({std::stoi(request.header("X-Picture").value_or("-1")), released});
        }
        return hold(request);
    });
    std::vector<int> answered;
    int failures = 0;
    for (int picture = 0; picture < kPictures; ++picture) {
        net::HttpRequest request;
        request.method = "GET";
        request.url = server.baseUrl() + "/picture.png?n=" + std::to_string(picture);
        request.headers = {{"X-Picture", std::to_string(picture)}};
        // A 30 s overall limit: the two advance(29) calls below add up to 58 s, which would time
        // out a request whose waiting in the queue counted.
        request.totalTimeoutSeconds = 30;
        net::HttpClient::shared().send(
            request, [&answered, picture](const net::HttpResponse&) { answered.push_back(picture); },
            [&failures](const net::HttpError&) { ++failures; });
    }
    ASSERT_TRUE(held.waitForArrivals(kCap));
    // 29 s pass while six requests are out and fourteen wait.
    loop().advance(29);
    for (size_t next = 0; next < kPictures; ++next) {
        {
            std::lock_guard lock(mutex);
            ++released;
        }
        held.release(next, RouteReply{200, "picture"});
        // Each release lets one waiting request out, so the arrivals reach next + 7; releasing
        // reply 0, for example, lets picture 6 arrive.
        if (next + kCap < kPictures) {
            ASSERT_TRUE(held.waitForArrivals(next + kCap + 1));
        }
        if (next + 1 == kCap) {
            // The first six are answered; the six that went out since then have their own time.
            ASSERT_TRUE(loop().waitUntil([&] { return answered.size() == kCap; }, 10));
            // The clock now stands at 58 s: requests sent after the first 29 s have used at most
            // 29 of their 30, and those still queued have used none.
            loop().advance(29);
        }
    }
    ASSERT_TRUE(loop().waitUntil([&] { return answered.size() == kPictures; }, 10));
    EXPECT_EQ(failures, 0);

    std::lock_guard lock(mutex);
    ASSERT_EQ(arrivals.size(), static_cast<size_t>(kPictures));
    std::set<int> firstOnes;
    for (size_t k = 0; k < arrivals.size(); ++k) {
        SCOPED_TRACE("arrival " + std::to_string(k));
        if (k < kCap) {
            firstOnes.insert(arrivals[k].picture);
            continue;
        }
        // From the seventh arrival on, arrival k is picture k, with at least k - 5 replies
        // released before it; picture 10 needs 5.
        EXPECT_EQ(arrivals[k].picture, static_cast<int>(k)) << "in the order asked for";
        EXPECT_GE(arrivals[k].releasedBefore, k + 1 - kCap) << "no more than six at once";
    }
    // The first six may arrive in any order among themselves.
    EXPECT_EQ(firstOnes, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

// Six requests of one kind held at the server fill that kind's lanes to it, and only that
// kind's: a request of another kind goes out beside them at once, while one of the same kind
// reaches the server only once one of the six is let go.
TEST_F(HttpClientTest, ARequestWaitsItsTurnOnlyBehindItsOwnKindOfTraffic) {
    using net::Traffic;
    struct Case {
        Traffic held;
        Traffic asked;
        bool waits;
    };
    // Only the row whose held and asked requests are of the same kind waits, because each kind has
    // its own lanes.
    const Case cases[] = {
        {Traffic::Pictures, Traffic::AppRequests, false},
        {Traffic::Media, Traffic::AppRequests, false},
        {Traffic::Pictures, Traffic::Media, false},
        {Traffic::AppRequests, Traffic::Pictures, false},
        {Traffic::Pictures, Traffic::Pictures, true},
    };
    constexpr size_t kHeld = 6;
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(round));
        // Fresh paths each round keep this round's routes apart from earlier ones, since the
        // server is never reset here.
        const std::string heldPath = "/held" + std::to_string(round);
        const std::string askedPath = "/asked" + std::to_string(round++);
        test::HeldReplies held;
        std::mutex mutex;
        size_t released = 0;
        std::optional<size_t> releasedWhenAskedArrived;
        server.route(heldPath, held.handler());
        // Records how many held replies had been let go when the asked request reached the server.
        server.route(askedPath, [&](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            releasedWhenAskedArrived = released;
            return RouteReply{200, "asked"};
        });
        auto send = [&](const std::string& path, Traffic traffic) {
            auto request = nettest::get(server.baseUrl() + path);
            request.traffic = traffic;
            return nettest::start(request);
        };
        std::vector<std::shared_ptr<nettest::Exchange>> heldOnes;
        for (size_t k = 0; k < kHeld; ++k)
            heldOnes.push_back(send(heldPath, c.held));
        ASSERT_TRUE(held.waitForArrivals(kHeld));

        auto asked = send(askedPath, c.asked);
        // A request that does not wait is answered while all six are still held.
        if (!c.waits) {
            ASSERT_TRUE(nettest::finish(asked)) << "answered while the six are still held";
            EXPECT_EQ(asked->successes, 1);
        }
        {
            std::lock_guard lock(mutex);
            released = 1;
        }
        held.release(0, {200, "held"});
        ASSERT_TRUE(nettest::finish(asked));
        EXPECT_EQ(asked->successes, 1);
        {
            std::lock_guard lock(mutex);
            ASSERT_TRUE(releasedWhenAskedArrived);
            // released reads 1 only if the asked request reached the server after the first held
            // reply was let go.
            EXPECT_EQ(*releasedWhenAskedArrived, c.waits ? 1u : 0u);
        }
        // Lets the other five go, so the next round starts with free lanes.
        for (size_t k = 1; k < kHeld; ++k)
            held.release(k, {200, "held"});
        for (auto& exchange : heldOnes)
            ASSERT_TRUE(nettest::finish(exchange));
    }
}

// The application ends while a request waits for its lane: it never goes out, not even when the
// lane frees, and its callbacks never run. Requests on the wire then are answered as usual, and
// so are requests sent afterwards.
TEST_F(HttpClientTest, ARequestStillWaitingForItsLaneWhenTheApplicationEndsNeverGoesOut) {
    constexpr size_t kLanes = 6;
    test::HeldReplies held;
    server.route("/held", held.handler());
    server.route("/after", RouteReply{200, "after"});
    auto& client = net::HttpClient::shared();
    auto get = [&](const std::string& path) {
        return nettest::start(nettest::get(server.baseUrl() + path));
    };
    std::vector<std::shared_ptr<nettest::Exchange>> onTheWire;
    for (size_t k = 0; k < kLanes; ++k)
        onTheWire.push_back(get("/held"));
    ASSERT_TRUE(held.waitForArrivals(kLanes));
    // A seventh request to the same server, waiting behind the six held ones.
    auto waiting = get("/held");
    EXPECT_EQ(client.inFlightCount(), kLanes + 1);
    // Taken in by the worker, where it waits in its server's lane.
    ASSERT_TRUE(loop().waitUntil([&] { return client.openTransferCount() == kLanes + 1; }, 10));

    // Drops only the requests not yet on the wire, so the six at the server stay in flight.
    client.cancelWaiting();
    EXPECT_TRUE(loop().waitUntil([&] { return client.inFlightCount() == kLanes; }, 10))
        << "the waiting request is let go";
    for (size_t k = 0; k < kLanes; ++k)
        held.release(k, {200, "held"});
    for (auto& exchange : onTheWire) {
        ASSERT_TRUE(nettest::finish(exchange));
        EXPECT_EQ(exchange->successes, 1);
    }
    // Had the waiting one gone out when the lanes freed, the server would hold it open.
    ASSERT_TRUE(loop().waitUntil([&] { return client.openTransferCount() == 0; }, 10));
    // Only six arrived, so the waiting request never went out after the lanes freed.
    EXPECT_EQ(held.arrivals(), kLanes);
    EXPECT_EQ(server.requests("/held").size(), kLanes);
    loop().runPending();
    EXPECT_EQ(waiting->calls(), 0);

    // The client still sends requests after cancelWaiting.
    auto after = get("/after");
    ASSERT_TRUE(nettest::finish(after));
    EXPECT_EQ(after->successes, 1);
}

}  // namespace

// A port that something listens on but never answers: whether anything reached it shows as a
// connection waiting to be accepted.
class SilentListener {
  public:
    // Binds to loopback with port 0, so the kernel picks a free port, which getsockname reads
    // back; the socket is non-blocking, so wasReached never blocks.
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no listener";
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    // Whether a connection came (a connect completes in the kernel before anything is sent).
    bool wasReached() const {
        // A non-blocking accept returns at once, and a failure means no connection is queued.
        const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return false;
        ::close(connection);
        return true;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(HttpClientTest, OnlyHttpAndHttpsAddressesAreRequested) {
    SilentListener listener;
    const std::string port = std::to_string(listener.port());
    struct Case {
        std::string url;
        bool web;
    };
    const Case cases[] = {
        {"file:///etc/passwd", false},
        {"FILE://localhost/etc/passwd", false},
        {"file:///%65tc/passwd", false},
        {"/etc/passwd", false},
        {"etc/passwd", false},
        {"gopher://127.0.0.1:" + port + "/_SET%20a%201", false},
        {"dict://127.0.0.1:" + port + "/info", false},
        {"ftp://127.0.0.1:" + port + "/x", false},
        {"GoPhEr://127.0.0.1:" + port + "/_x", false},
        {"http://", false},
        {"", false},
        {"HTTP://127.0.0.1:" + port + "/a", true},
        {"https://example.test/a b", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(net::isWebAddress(c.url), c.web);
        if (c.web) continue;
        auto outcome = nettest::exchange(nettest::get(c.url));
        EXPECT_EQ(outcome->failures, 1);
        EXPECT_EQ(outcome->error.kind, net::FailureKind::BadURL);
        EXPECT_EQ(outcome->error.description, "unsupported URL");
    }
    // Nothing connected to the listener, so none of the rejected addresses was attempted.
    EXPECT_FALSE(listener.wasReached());
}

TEST_F(HttpRedirectTest, ARedirectToAnotherProtocolIsNotFollowedAndItsPortSeesNoByte) {
    SilentListener listener;
    const std::string port = std::to_string(listener.port());
    const std::string targets[] = {
        "gopher://127.0.0.1:" + port + "/_SET%20key%20value%0D%0A",
        "GOPHER://127.0.0.1:" + port + "/_x",
        "dict://127.0.0.1:" + port + "/info",
        "ftp://127.0.0.1:" + port + "/picture.png",
        "ldap://127.0.0.1:" + port + "/dc=x",
        "rtsp://127.0.0.1:" + port + "/x",
        "telnet://127.0.0.1:" + port,
        "smtp://127.0.0.1:" + port,
        "imap://127.0.0.1:" + port,
        "file:///etc/passwd",
        "FILE://localhost/etc/passwd",
    };
    // Both policies that can follow redirects must stop at a target of another scheme and report
    // the 302 as the failure.
    for (const auto& policy : {net::RedirectPolicy::Follow, net::RedirectPolicy::SameOrigin}) {
        for (const auto& target : targets) {
            SCOPED_TRACE(target);
            server.reset();
            server.route("/picture.png", RouteReply{302, "", {{"Location", target}}});
            auto request = nettest::get(server.baseUrl() + "/picture.png");
            request.redirects = policy;

            auto outcome = nettest::exchange(request);

            EXPECT_EQ(outcome->successes, 0);
            ASSERT_EQ(outcome->failures, 1);
            EXPECT_EQ(outcome->error.kind, net::FailureKind::HttpStatus);
            EXPECT_EQ(outcome->error.status, 302);
            // Checked after every row, so a single connection to the listener fails the row that
            // made it.
            EXPECT_FALSE(listener.wasReached());
        }
    }
}

// The descriptors of this process and whether each closes on exec.
std::map<int, bool> descriptorsClosingOnExec() {
    std::map<int, bool> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        // A descriptor that closed after it was listed fails F_GETFD and is left out.
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0) descriptors[fd] = (flags & FD_CLOEXEC) != 0;
    }
    return descriptors;
}

// What a client opens, its own wake-up channel and its connections, never reaches a child
// process: all of it closes on exec.
TEST_F(HttpClientTest, EveryDescriptorAClientOpensClosesOnExec) {
    // A 1 MiB body that stalls after 1024 bytes, so the connection stays open while the
    // descriptors are listed.
    RouteReply stalled(200, std::string(1 << 20, 'v'));
    stalled.stallAfterBytes = 1024;
    server.route("/lesson.mp4", stalled);
    const auto before = descriptorsClosingOnExec();
    net::HttpClient client;
    auto request = nettest::get(server.baseUrl() + "/lesson.mp4");
    // The count is held by shared_ptr, so the callback stored in the request owns its own
    // reference to it.
    auto chunks = std::make_shared<int>(0);
    request.onData = [chunks](std::string_view) { ++*chunks; };
    net::HttpClient::RequestId id = 0;
    auto outcome = nettest::start(std::move(request), client, &id);
    ASSERT_TRUE(loop().waitUntil([&] { return *chunks > 0; }, 10));

    // The fixture server answers in this process too; its end of the connection is not ours.
    const auto servers = test::tcpSocketsAtPort(server.port(), test::SocketEnd::Local);
    size_t opened = 0;
    for (const auto& [fd, closesOnExec] : descriptorsClosingOnExec()) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
        // Skips descriptors that existed before the client and the server's ends of the
        // connection, which are matched by their socket link.
        if (before.contains(fd) || servers.contains(target.string())) continue;
        ++opened;
        EXPECT_TRUE(closesOnExec) << "descriptor " << fd << " " << target;
    }
    // At least two new descriptors are expected: the client's wake-up channel and its connection.
    EXPECT_GE(opened, 2u) << "the client's descriptors were not seen";
    // Cancelling ends the stalled transfer, and no callback may have run.
    client.cancel(id);
    EXPECT_EQ(outcome->calls(), 0);
}

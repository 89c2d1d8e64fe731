#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/FormEncoding.h"
#include "tests/platform/net/Exchange.h"
#include "tests/support/FixtureServer.h"

namespace {

using nettest::Exchange;
using test::RecordedRequest;
using test::RouteReply;

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override { loop().useManualClock(); }
    void TearDown() override { EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 0u); }

    static ns::RunLoop& loop() { return ns::RunLoop::main(); }

    net::HttpRequest post(std::map<std::string, std::string> form) const {
        net::HttpRequest request;
        request.url = server.baseUrl();
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = net::formBody(form);
        return request;
    }

    // Polls without running the main loop, so nothing posted to it can run meanwhile.
    static bool waitWithoutPumping(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

    test::FixtureServer server;
};

TEST_F(HttpClientTest, CompletionRunsOnTheMainThreadOnlyWhileTheMainLoopIsPumped) {
    server.route("ping", RouteReply{200, "pong"});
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

    ASSERT_TRUE(waitWithoutPumping([&] { return server.answered("ping") == 1; }));
    EXPECT_FALSE(run.has_value());

    pumping = true;
    ASSERT_TRUE(loop().waitUntil([&] { return run.has_value(); }, 10));
    pumping = false;
    EXPECT_EQ(run->thread, std::this_thread::get_id());
    EXPECT_TRUE(run->whilePumping);
}

TEST_F(HttpClientTest, ConcurrentRequestsEachGetTheirOwnReplyWhicheverArrivesFirst) {
    server.route("echo", [](const RecordedRequest& request) {
        RouteReply reply{200, "reply to " + request.form.at("n")};
        reply.delaySeconds = request.form.at("n") == "first" ? 0.5 : 0;
        return reply;
    });
    std::vector<std::string> arrivals;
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
    EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 2u);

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
    };
    RouteReply jsonError{500,
                         R"({"resCode":"0000","resMsg":"ok","data":{}})",
                         {{"Content-Type", "application/json"}}};
    RouteReply late{200, "too late"};
    late.delaySeconds = 2;
    RouteReply dropped;
    dropped.dropConnection = true;
    const Case cases[] = {
        {"500 with a JSON body", Target::Fixture, jsonError, 60,
         "Request failed: internal server error (500)", 500},
        {"404", Target::Fixture, RouteReply{404, "gone"}, 60, "Request failed: not found (404)",
         404},
        {"503", Target::Fixture, RouteReply{503}, 60, "Request failed: service unavailable (503)",
         503},
        {"time-out", Target::Fixture, late, 0.3, "The request timed out.", 0},
        {"dropped connection", Target::Fixture, dropped, 60, "The network connection was lost.", 0},
        {"refused connection", Target::ClosedPort, {}, 60, "Could not connect to the server.", 0},
        {"unknown host",
         Target::UnknownHost,
         {},
         60,
         "A server with the specified hostname could not be found.",
         0},
    };
    std::string closedPortUrl = [] {
        test::FixtureServer gone;
        return gone.baseUrl();
    }();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        server.route("op", c.reply);
        auto request = post({{"route", "op"}});
        request.timeoutSeconds = c.timeoutSeconds;
        if (c.target == Target::ClosedPort) request.url = closedPortUrl;
        if (c.target == Target::UnknownHost) request.url = "http://no-such-host.invalid/";

        auto outcome = nettest::exchange(request);

        EXPECT_EQ(outcome->successes, 0);
        EXPECT_EQ(outcome->failures, 1);
        EXPECT_EQ(outcome->error.description, c.description);
        EXPECT_EQ(outcome->error.status, c.status);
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
    EXPECT_EQ(received[0].body, request.body);
    EXPECT_EQ(received[0].form, form);
    EXPECT_EQ(received[0].header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(received[0].header("Accept-Language"), "zh-Hans-CN;q=1, en-CN;q=0.9");
    EXPECT_EQ(received[0].header("User-Agent"), "Vantoro/1.0 (iPhone; iOS 8.0; Scale/2.00)");

    ASSERT_EQ(outcome->successes, 1);
    EXPECT_EQ(outcome->failures, 0);
    EXPECT_EQ(outcome->response.status, 200);
    EXPECT_EQ(outcome->response.body, replyBytes);
    EXPECT_EQ(outcome->response.header("x-REPLY"), "yes");
    EXPECT_EQ(outcome->response.header("Content-Type"), "text/html");
    EXPECT_EQ(outcome->response.header("X-Absent"), std::nullopt);
}

class HttpClientStreamingTest : public HttpClientTest {
  protected:
    void SetUp() override {
        HttpClientTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("vantoro-net-" + std::to_string(server.port()));
        std::filesystem::create_directories(folder);
        for (size_t i = 0; i < 300000; ++i)
            content += static_cast<char>((i * 7919) >> 3);
        std::ofstream(folder / "clip.mp4", std::ios::binary) << content;
        server.serveStatic("/media/", folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        HttpClientTest::TearDown();
    }

    std::filesystem::path folder;
    std::string content;
};

TEST_F(HttpClientStreamingTest, ChunksArriveOnTheMainLoopInOrderBeforeTheSuccess) {
    std::string streamed;
    bool chunksOnMainThread = true;
    std::optional<size_t> streamedAtSuccess;
    auto request = nettest::get(server.baseUrl() + "/media/clip.mp4");
    request.onData = [&](std::string_view chunk) {
        EXPECT_FALSE(streamedAtSuccess.has_value()) << "chunk after the success";
        chunksOnMainThread &= loop().isMainThread();
        streamed.append(chunk);
    };
    net::HttpClient::shared().send(
        request,
        [&](const net::HttpResponse& response) {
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
    request.onData = [&](std::string_view) {
        if (++chunks > 1) return;
        client.cancel(id);
        later = nettest::start(post({{"route", "later"}}));
    };
    auto cancelled = nettest::start(request, client, &id);

    ASSERT_TRUE(loop().waitUntil([&] { return later && later->calls() > 0; }, 10));
    ASSERT_TRUE(loop().waitUntil([&] { return server.answered("/media/clip.mp4") == 1; }, 10));
    loop().runPending();
    EXPECT_EQ(chunks, 1);
    EXPECT_EQ(cancelled->calls(), 0);
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
    RouteReply slow{200, "slow"};
    slow.delaySeconds = 0.2;
    RouteReply slower{200, "slower"};
    slower.delaySeconds = 0.4;
    server.route("slow", slow);
    server.route("slower", slower);
    auto& client = net::HttpClient::shared();
    net::HttpClient::RequestId id = 0;

    auto cancelled = nettest::start(post({{"route", "slow"}}), client, &id);
    client.cancel(id);
    EXPECT_EQ(client.inFlightCount(), 0u);
    client.cancel(id);  // a second cancel is harmless
    // Had the cancel been ignored, the quicker reply would come first.
    auto later = nettest::start(post({{"route", "slower"}}));

    ASSERT_TRUE(nettest::finish(later));
    EXPECT_EQ(later->successes, 1);
    EXPECT_EQ(cancelled->calls(), 0);
}

TEST_F(HttpClientTest, ADestroyedClientDropsItsRequestsWithoutCallingBack) {
    RouteReply slow{200, "slow"};
    slow.delaySeconds = 0.2;
    server.route("slow", slow);
    server.route("fast", RouteReply{200, "fast"});
    std::shared_ptr<Exchange> orphan;
    {
        net::HttpClient client;
        orphan = nettest::start(post({{"route", "slow"}}), client);
        ASSERT_TRUE(waitWithoutPumping([&] { return !server.requests("slow").empty(); }));
    }

    auto later = nettest::exchange(post({{"route", "fast"}}));
    ASSERT_TRUE(loop().waitUntil([&] { return server.answered("slow") == 1; }, 10));
    loop().runPending();
    EXPECT_EQ(later->successes, 1);
    EXPECT_EQ(orphan->calls(), 0);
}

TEST_F(HttpClientTest, TheCompletionObserverSeesEachAnsweredRequestAfterItsOwnCallback) {
    server.route("ok", RouteReply{200, "fine"});
    server.route("missing", RouteReply{404, "gone"});
    RouteReply slow{200, "slow"};
    slow.delaySeconds = 0.2;
    server.route("slow", slow);
    struct Seen {
        std::string route;
        long status;
        bool failed;
        int callbacksBefore;
    };
    std::vector<Seen> seen;
    std::shared_ptr<Exchange> ok, missing;
    auto callbacksSoFar = [&] { return (ok ? ok->calls() : 0) + (missing ? missing->calls() : 0); };
    net::HttpClient::setCompletionObserver([&](const net::HttpRequest& request,
                                               const net::HttpResponse* response,
                                               const net::HttpError* error) {
        EXPECT_NE(response == nullptr, error == nullptr);
        seen.push_back({net::decodeForm(request.body)["route"],
                        response ? response->status : error->status, error != nullptr,
                        callbacksSoFar()});
    });
    struct RemoveObserver {
        ~RemoveObserver() { net::HttpClient::setCompletionObserver(nullptr); }
    } removeObserver;

    auto& client = net::HttpClient::shared();
    net::HttpClient::RequestId slowId = 0;
    auto cancelled = nettest::start(post({{"route", "slow"}}), client, &slowId);
    ASSERT_TRUE(waitWithoutPumping([&] { return !server.requests("slow").empty(); }));
    client.cancel(slowId);
    ok = nettest::start(post({{"route", "ok"}}));
    ASSERT_TRUE(nettest::finish(ok));
    missing = nettest::start(post({{"route", "missing"}}));
    ASSERT_TRUE(nettest::finish(missing));
    ASSERT_TRUE(loop().waitUntil([&] { return server.answered("slow") == 1; }, 10));
    loop().runPending();

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].route, "ok");
    EXPECT_EQ(seen[0].status, 200);
    EXPECT_FALSE(seen[0].failed);
    EXPECT_EQ(seen[0].callbacksBefore, 1);
    EXPECT_EQ(seen[1].route, "missing");
    EXPECT_EQ(seen[1].status, 404);
    EXPECT_TRUE(seen[1].failed);
    EXPECT_EQ(seen[1].callbacksBefore, 2);
}

}  // namespace

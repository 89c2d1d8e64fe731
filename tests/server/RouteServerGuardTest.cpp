// The route server under clients that send too much, too slowly or not at all: bodies are
// limited before and while they are read, and no connection holds a worker for long.

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "server/RouteServer.h"
#include "tests/server/RawConnection.h"

namespace {

using devserver::RouteReply;
using devserver::RouteServer;
using servertest::RawConnection;

constexpr size_t kLimit = 64 * 1024;

std::string postHead(const std::string& lengthHeader) {
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           lengthHeader + "\r\n";
}

std::string chunked(const std::string& bytes) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + bytes + "\r\n";
}

class RouteServerGuardTest : public ::testing::Test {
  protected:
    RouteServerGuardTest() : server(RouteServer::Options{.maxBodyBytes = kLimit}) {
        server.route("echo", [](const devserver::RecordedRequest& request) {
            return RouteReply{200, std::to_string(request.body.size())};
        });
    }
    RouteServer server;
};

TEST_F(RouteServerGuardTest, ABodyAnnouncedOverTheLimitIsRefusedBeforeAByteOfItIsRead) {
    const std::string lengths[] = {std::to_string(kLimit + 1), "1073741824",
                                   "99999999999999999999999999"};
    for (const auto& length : lengths) {
        RawConnection client(server.port());
        // Only the head and a little of the body: a server waiting for the rest never answers.
        ASSERT_TRUE(client.send(postHead("Content-Length: " + length + "\r\n") + "route=echo&x="));
        const std::string reply = client.readUntilClosed(10);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 413")) << length << ": " << reply.substr(0, 40);
    }
    EXPECT_TRUE(server.requests().empty()) << "no route saw any of them";
}

TEST_F(RouteServerGuardTest, ABodyWithoutALengthIsCutOffWhereItPassesTheLimit) {
    const std::string within = "route=echo&x=" + std::string(kLimit - 13, 'a');
    RawConnection fits(server.port());
    ASSERT_TRUE(fits.send(postHead("Transfer-Encoding: chunked\r\n") + chunked(within.substr(0, 1000)) +
                          chunked(within.substr(1000)) + "0\r\n\r\n"));
    const std::string answer = fits.readUntilClosed(10);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer.substr(0, 40);
    EXPECT_TRUE(answer.ends_with("\r\n\r\n" + std::to_string(kLimit))) << "the route got it all";

    RawConnection tooLong(server.port());
    ASSERT_TRUE(tooLong.send(postHead("Transfer-Encoding: chunked\r\n") + chunked(within)));
    // The server stops reading at the limit: what is sent beyond it may find the door shut.
    tooLong.send(chunked("b") + "0\r\n\r\n");
    const std::string refusal = tooLong.readUntilClosed(10);
    EXPECT_TRUE(refusal.empty() || refusal.starts_with("HTTP/1.1 413")) << refusal.substr(0, 40);
    EXPECT_EQ(server.requests().size(), 1u) << "only the body within the limit reached a route";
}

// Counts are kept for what exists: a client that names a new route in every request adds nothing
// the server keeps.
TEST_F(RouteServerGuardTest, OnlyRoutesThatExistAreCounted) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(5);
    for (const char* route : {"made-up-1", "made-up-2", "echo"}) {
        auto reply = client.Post("/", std::string("route=") + route, "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << route;
    }
    // A reply is counted once it is out, a moment after the client has it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.answered("echo") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(server.answered("echo"), 1u);
    EXPECT_EQ(server.answered("made-up-1"), 0u);
    server.removeRoute("echo");
    server.route("echo", RouteReply{200, "again"});
    EXPECT_EQ(server.answered("echo"), 0u) << "a removed route's count went with it";
}

TEST_F(RouteServerGuardTest, CompressedBodiesAndNonNumericLengthsAreRefused) {
    const std::pair<std::string, const char*> cases[] = {
        {"Content-Encoding: gzip\r\nContent-Length: 10\r\n", "HTTP/1.1 415"},
        {"Content-Length: -1\r\n", "HTTP/1.1 400"},
        {"Content-Length: 12abc\r\n", "HTTP/1.1 400"},
    };
    for (const auto& [headers, status] : cases) {
        RawConnection client(server.port());
        ASSERT_TRUE(client.send(postHead(headers) + "route=echo"));
        EXPECT_TRUE(client.readUntilClosed(10).starts_with(status)) << headers;
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(RouteServerDeadline, AClientThatKeepsTricklingIsCutOffAtTheDeadline) {
    RouteServer server(RouteServer::Options{.requestDeadlineSeconds = 1});
    RawConnection client(server.port());
    ASSERT_TRUE(client.send("GET /slow HTTP/1.1\r\nX-Slow: "));
    // A byte every tenth of a second keeps every read well within the idle limit; only the
    // deadline of the whole request ends it.
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i) {
        closed = client.heardWithin(0.1) || !client.send("a");
    }
    EXPECT_TRUE(closed) << "the connection was still open after ten seconds";
}

// Many more slow clients than workers, each with half a request sent: a whole request is answered
// while every one of them is still open, so none of them held a worker.
TEST(RouteServerSlowClients, HalfSentRequestsHoldNoWorker) {
    RouteServer server(RouteServer::Options{.requestDeadlineSeconds = 60, .workers = 2});
    server.route("/ping", RouteReply{200, "pong"});
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(slow.back()->send(i % 2 ? "GET /ping HTTP/1.1\r\nX-Slow: "
                                            : postHead("Content-Length: 100\r\n") + "route=/ping"));
    }
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(4);
    auto reply = client.Get("/ping");
    ASSERT_TRUE(reply) << "no answer while the slow clients wait";
    EXPECT_EQ(reply->body, "pong");
    for (const auto& connection : slow) {
        EXPECT_FALSE(connection->heardWithin(0)) << "a slow client was already cut off";
    }

    // A slow client that does finish is answered.
    ASSERT_TRUE(slow[1]->send("a\r\n\r\n"));
    EXPECT_TRUE(slow[1]->readUntilClosed(10).ends_with("pong"));
}

TEST(RouteServerDeadline, WaitsTheReplyAsksForDoNotCount) {
    RouteServer server(RouteServer::Options{.requestDeadlineSeconds = 0.5});
    RouteReply late{200, "late"};
    late.delaySeconds = 0.8;
    server.route("/late", late);
    RouteReply trickled{200, "abcdefghij"};
    trickled.trickleSeconds = 0.1;
    server.route("/trickled", trickled);
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(5);
    for (const auto& [path, body] : {std::pair{"/late", "late"}, std::pair{"/trickled", "abcdefghij"}}) {
        auto reply = client.Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->body, body) << path;
    }
}

// A handler that works long learns when its client has been cut off, and stops: nothing it does
// after that reaches anyone.
TEST(RouteServerDeadline, AHandlerLearnsThatItsRequestIsOverdue) {
    RouteServer server(RouteServer::Options{.requestDeadlineSeconds = 0.5});
    std::atomic<bool> overdueAtFirst{true};
    std::atomic<bool> stoppedForTheDeadline{false};
    server.route("/long", [&](const devserver::RecordedRequest&) {
        overdueAtFirst = RouteServer::requestOverdue();
        // Work that asks now and then whether it is still wanted; bounded, should no deadline come.
        const auto givingUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!RouteServer::requestOverdue() && std::chrono::steady_clock::now() < givingUp)
            std::this_thread::yield();
        stoppedForTheDeadline = RouteServer::requestOverdue();
        return RouteReply{200, "too late"};
    });
    RawConnection client(server.port());
    ASSERT_TRUE(client.send("GET /long HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(client.readUntilClosed(30), "") << "the client was cut off without a reply";
    EXPECT_FALSE(overdueAtFirst);
    EXPECT_TRUE(stoppedForTheDeadline);
    EXPECT_FALSE(RouteServer::requestOverdue()) << "outside a handler";
}

}  // namespace

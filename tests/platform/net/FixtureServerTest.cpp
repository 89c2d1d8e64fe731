/*
 * Exercises the in-process test HTTP server that the network tests run against. The tests check
 * how it picks a handler for each request, what it records, and how it serves files from a folder.
 * A request is dispatched by the 'route' field of its form body and otherwise by its URL path
 * without the query. A handler is either a fixed reply or a function of the recorded request, and
 * a reply can ask for the connection to be dropped. Records, answer counts and routes all last
 * until reset() clears them. Every request goes through the real client, using nettest helpers
 * that wait on the main loop.
 */
#include "tests/support/FixtureServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/FormEncoding.h"
#include "tests/platform/net/Exchange.h"
#include "tests/support/TestEnvironment.h"

namespace {

using test::RecordedRequest;
using test::RouteReply;

class FixtureServerTest : public test::EnvironmentTest {
  protected:
    // Builds a form POST to a path on this server, with the method left at HttpRequest's default.
    net::HttpRequest post(const std::string& path, std::map<std::string, std::string> form) const {
        net::HttpRequest request;
        request.url = server.baseUrl() + path;
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = net::formBody(form);
        return request;
    }

    test::FixtureServer server;
};

TEST_F(FixtureServerTest, RequestsAreDispatchedByFormRouteOrElseByPath) {
    // "user/login" has no leading slash, so it can only match a form's route field, while
    // "/page.html" matches a path.
    server.route("user/login", RouteReply{200, "login"});
    server.route("/page.html", [](const RecordedRequest& request) {
        return RouteReply{200, request.method + " page", {{"Content-Type", "text/html"}}};
    });
    // A dropped reply is still recorded as a request, but it is not counted as answered and
    // reaches the client as a failure.
    RouteReply dropped;
    dropped.dropConnection = true;
    server.route("trade/liked", dropped);

    // The same route is posted to two different paths, and both times the form field wins over the
    // path.
    auto atRoot = nettest::exchange(post("/", {{"route", "user/login"}, {"phone", "138"}}));
    auto atPath = nettest::exchange(post("/any/path", {{"route", "user/login"}}));
    auto page = nettest::exchange(nettest::get(server.baseUrl() + "/page.html?x=1"));
    // An unrouted request gets a 404 from the server, which the client delivers as an error
    // carrying that status.
    auto unknown = nettest::exchange(post("/", {{"route", "no/such"}}));
    auto lost = nettest::exchange(post("/", {{"route", "trade/liked"}}));

    EXPECT_EQ(atRoot->response.body, "login");
    EXPECT_EQ(atPath->response.body, "login");
    EXPECT_EQ(page->response.body, "GET page");
    EXPECT_EQ(page->response.header("Content-Type"), "text/html");
    EXPECT_EQ(unknown->error.status, 404);
    EXPECT_EQ(lost->failures, 1);

    auto logins = server.requests("user/login");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].path, "/");
    EXPECT_EQ(logins[0].form,
              (std::map<std::string, std::string>{{"route", "user/login"}, {"phone", "138"}}));
    EXPECT_EQ(logins[1].path, "/any/path");
    // route() gives the form's route when there is one and the path otherwise, in arrival order,
    // and the "?x=1" query is not part of it.
    std::vector<std::string> routes;
    for (const auto& request : server.requests())
        routes.push_back(request.route());
    EXPECT_EQ(routes, (std::vector<std::string>{"user/login", "user/login", "/page.html", "no/such",
                                                "trade/liked"}));
    EXPECT_EQ(server.answered("user/login"), 2u);
    EXPECT_EQ(server.answered("/page.html"), 1u);
    EXPECT_EQ(server.answered("trade/liked"), 0u) << "a dropped connection is no answer";
    EXPECT_EQ(server.requests("trade/liked").size(), 1u);

    // reset() drops the routes as well as the records, so the same login post afterwards gets a
    // 404.
    server.reset();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(server.answered("user/login"), 0u);
    auto afterReset = nettest::exchange(post("/", {{"route", "user/login"}}));
    EXPECT_EQ(afterReset->error.status, 404);
}

class FixtureServerStaticTest : public FixtureServerTest {
  protected:
    void SetUp() override {
        // The folder is named after the server's port, so servers on different ports get different
        // folders.
        root = std::filesystem::temp_directory_path() /
               ("vantoro-fixture-" + std::to_string(server.port()));
        std::filesystem::create_directories(root / "media");
        std::ofstream(root / "media" / "digits.mp4", std::ios::binary) << "0123456789";
        // secret.txt lies beside the media folder, outside what is served, so the escaped ".." row
        // must not reach it.
        std::ofstream(root / "secret.txt") << "outside";
        // Maps the URL prefix "/media/" onto the folder, and the .mp4 file is served with
        // video/mp4 and Accept-Ranges: bytes.
        server.serveStatic("/media/", root / "media");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

TEST_F(FixtureServerStaticTest, ServesFilesWholeOrByByteRange) {
    struct Case {
        std::string path;
        std::string range;
        long status;
        std::string body;
        std::string contentRange;
    };
    // For the 10-byte file, "bytes=-3" is the last 3 bytes, 7-9. "bytes=8-100" is cut at the last
    // byte, 8-9. "bytes=10-" starts past the end and gets 416. "%2E%2E" is an escaped "..", and it
    // gets 404 rather than the file outside.
    const Case cases[] = {
        {"/media/digits.mp4", "", 200, "0123456789", ""},
        {"/media/digits.mp4", "bytes=0-3", 206, "0123", "bytes 0-3/10"},
        {"/media/digits.mp4", "bytes=5-", 206, "56789", "bytes 5-9/10"},
        {"/media/digits.mp4", "bytes=-3", 206, "789", "bytes 7-9/10"},
        {"/media/digits.mp4", "bytes=8-100", 206, "89", "bytes 8-9/10"},
        {"/media/digits.mp4", "bytes=10-", 416, "", ""},
        {"/media/missing.mp4", "", 404, "", ""},
        {"/media/%2E%2E/secret.txt", "", 404, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.range);
        net::HeaderList headers;
        if (!c.range.empty()) headers.emplace_back("Range", c.range);

        auto outcome = nettest::exchange(nettest::get(server.baseUrl() + c.path, headers));

        // Replies of 300 and above arrive at the failure callback, so only their error status is
        // checked.
        if (c.status >= 300) {
            EXPECT_EQ(outcome->error.status, c.status);
            continue;
        }
        // ASSERT ends this row's checks if no success came, and the error text shows why.
        ASSERT_EQ(outcome->successes, 1) << outcome->error.description;
        EXPECT_EQ(outcome->response.status, c.status);
        EXPECT_EQ(outcome->response.body, c.body);
        EXPECT_EQ(outcome->response.header("Content-Range").value_or(""), c.contentRange);
        EXPECT_EQ(outcome->response.header("Content-Type"), "video/mp4");
        EXPECT_EQ(outcome->response.header("Accept-Ranges"), "bytes");
    }
}

}  // namespace

// What the sample server serves as files: its static folders, the pages it renders and the
// head images users upload. Every one names its type and forbids guessing another; a path
// with a control character is refused; an account keeps one head image.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/server/RawConnection.h"
#include "tests/server/SampleServerTestSupport.h"

namespace {

using servertest::RawConnection;
using servertest::resCode;
using servertest::RunningSampleServer;

// 1 x 1 PNG and 8 x 6 JPEG as the app uploads them: base64 in the form.
constexpr const char* kPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
constexpr const char* kJpeg =
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAYEBQYFBAYGBQYHBwYIChAKCgkJChQODwwQFxQYGBcUFhYaHSUfGhsjHBYW"
    "ICwgIyYnKSopGR8tMC0oMCUoKSj/2wBDAQcHBwoIChMKChMoGhYaKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgo"
    "KCgoKCgoKCgoKCgoKCgoKCgoKCj/wAARCAAGAAgDASIAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAf/xAAXEAEA"
    "AwAAAAAAAAAAAAAAAAAAAxVh/8QAFQEBAQAAAAAAAAAAAAAAAAAABQf/xAAZEQACAwEAAAAAAAAAAAAAAAAABQEWUwL/"
    "2gAMAwEAAhEDEQA/AIndy6AsNZVYcidhZ7Sf/9k=";

// Each test gets a fresh server and an HTTP client bound to its port. Tests use the client
// directly when they need the raw status and headers, and use server.post and server.get for
// app-style requests.
class SampleServerFilesTest : public ::testing::Test {
  protected:
    // The client is built from server.port(), which works only because server is declared before
    // client: members start in declaration order, so swapping the two would read the port of a
    // server not yet constructed.
    SampleServerFilesTest() : client("127.0.0.1", server.port()) {
        // Five-second timeouts make a server that never answers fail the test instead of hanging
        // it.
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
    }

    // Posts the base64 picture as the app does and returns the address in header_img. A refusal is
    // recorded as a test failure, but the call still returns, giving "" when the reply holds no
    // address.
    std::string upload(const std::string& token, const std::string& picture) {
        auto reply = server.post("personal/uploadbase64", {{"upfile", picture}, {"token", token}});
        EXPECT_TRUE(reply.success) << resCode(reply);
        return ns::textValue(*reply.data, "header_img").value_or("");
    }

    // The client is already bound to host and port, so only the path is sent. The address must
    // begin with server.baseUrl(): for baseUrl plus "/files/x.png", the request is "/files/x.png".
    httplib::Result get(const std::string& address) {
        return client.Get(address.substr(server.baseUrl().size()));
    }

    RunningSampleServer server;
    httplib::Client client;
};

// Uploading twice to one account must drop the first file, serve the second with its own type, and
// make the start-up route report the second address. Another account's upload must touch neither.
TEST_F(SampleServerFilesTest, ASecondHeadImageReplacesTheFirst) {
    const std::string token = server.login();
    const std::string first = upload(token, kPng);
    const std::string second = upload(token, kJpeg);
    // The checks that follow tell old from new only by address, so they need the two addresses to
    // differ.
    ASSERT_NE(first, second) << "a fresh address, so no cache shows the old picture";

    auto gone = get(first);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 404) << "the first is no longer kept";
    auto kept = get(second);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, 200);
    EXPECT_EQ(kept->get_header_value("Content-Type"), "image/jpeg");
    auto start = server.post("index/index", {{"token", token}});
    EXPECT_EQ(ns::textValue(ns::objectValue(*start.data, "userinfo"), "header_img"), second);

    // Another account's picture is its own.
    const std::string mobile = "13712345678";
    // An sms_type of 1 asks for a registration code, which lastCode reads back for user/register.
    // The new account's token then drives the second upload.
    server.post("user/sendmsg", {{"mobile", mobile}, {"sms_type", "1"}});
    auto registered = server.post("user/register", {{"mobile", mobile},
                                                     {"password", servertest::passwordHash("fresh123")},
                                                     {"code", server.lastCode(mobile)}});
    const std::string theirs = upload(ns::textValue(*registered.data, "token").value_or(""), kPng);
    // The other account's upload leaves this account's current picture served.
    EXPECT_EQ(get(theirs)->status, 200);
    EXPECT_EQ(get(second)->status, 200);
}

// Each case either begins the way a picture does or is plain text, and none decodes. A refusal
// with the format message shows the server decodes the content rather than trusting its first
// bytes.
TEST_F(SampleServerFilesTest, OnlyPicturesThatDecodeAreKept) {
    const std::string token = server.login();
    const std::pair<const char*, std::string> cases[] = {
        {"the PNG signature alone", "iVBORw0KGgo="},
        {"a JPEG start and a page", "/9j/PGh0bWw+PC9odG1sPg=="},
        {"text", "aGVsbG8="},
    };
    for (const auto& [what, upfile] : cases) {
        auto reply = server.post("personal/uploadbase64", {{"upfile", upfile}, {"token", token}});
        EXPECT_FALSE(reply.success) << what;
        EXPECT_EQ(reply.resMsg, "图片格式有误") << what;
    }
}

// The addresses cover a static folder, a rendered page, an article page and an uploaded head
// image. Each reply must carry nosniff, so a browser keeps the named type.
TEST_F(SampleServerFilesTest, EveryFileForbidsGuessingItsType) {
    const std::string token = server.login();
    const std::string addresses[] = {
        server.baseUrl() + "/files/banner-home-1.png",
        server.baseUrl() + "/pages/brand.html",
        server.baseUrl() + "/article/1.html",
        upload(token, kPng),
    };
    for (const auto& address : addresses) {
        auto reply = get(address);
        ASSERT_TRUE(reply) << address;
        EXPECT_EQ(reply->status, 200) << address;
        EXPECT_EQ(reply->get_header_value("X-Content-Type-Options"), "nosniff") << address;
    }
}

// Each path percent-encodes a control byte (NUL, CR LF, LF, tab or DEL) at the end, in the middle
// or after the name. Every one must get a plain-text 400, and the CR LF path must not yield a
// Set-Cookie header.
TEST_F(SampleServerFilesTest, APathWithAControlCharacterIsRefused) {
    const char* paths[] = {
        "/files/banner-home-1.png%00.html",  // would serve the picture as a page
        "/files/banner-home-1.png%00",
        "/pages/brand.html%0D%0ASet-Cookie:%20x=1",
        "/files/%0Abanner-home-1.png",
        "/files/banner%09home-1.png",
        "/files/banner-home-1.png%7F",
    };
    for (const char* path : paths) {
        auto reply = client.Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 400) << path;
        EXPECT_EQ(reply->get_header_value("Content-Type"), "text/plain; charset=utf-8") << path;
        EXPECT_FALSE(reply->has_header("Set-Cookie")) << path;
    }
    // The same file without the control byte is served as a PNG, so the 400s come from the byte
    // and not from the file.
    auto plain = client.Get("/files/banner-home-1.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_EQ(plain->get_header_value("Content-Type"), "image/png");
}

// Eight connections that each stop partway through a request head must not keep a ninth, complete
// request from being answered quickly.
TEST_F(SampleServerFilesTest, EightSlowClientsDoNotStallTheNinth) {
    // Each sends part of a request head and then nothing more, holding a connection open
    // until the server gives up on it.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(slow.back()->send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le"));
    }
    // Far less than the slow ones may hold a connection for.
    client.set_read_timeout(2);
    // The form value route=brand%2Fintroduce encodes "brand/introduce". A resCode of 0000 in the
    // body shows the request was routed and answered.
    auto reply = client.Post("/", "route=brand%2Fintroduce", "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply) << "the ninth request waited behind the slow ones";
    EXPECT_NE(reply->body.find("\"resCode\":\"0000\""), std::string::npos);
}

}  // namespace

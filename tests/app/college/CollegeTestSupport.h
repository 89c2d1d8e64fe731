#pragma once

// What the video view's tests share: a fixture server that serves byte ranges of any body,
// the test video, and a clean world per test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/college/VTVideoCache.h"
#include "platform/core/RunLoop.h"
#include "tests/support/FixtureServer.h"
#include "tests/platform/media/MediaTestSupport.h"

namespace collegetest {

using mediatest::kVideoPath;

using mediatest::fileBytes;

// Bytes whose every position can be told apart: byte i is i * 7 mod 251.
inline std::string patternBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

// A reply to a GET of `body` as a server that honours "Range: bytes=a-b" and "bytes=a-"
// would give it: 200 with the whole body without a range, else 206 with "Content-Range".
// `stallAfter` bytes of the reply are sent before the server hangs, when set.
inline test::RouteReply rangeReply(const test::RecordedRequest& request, const std::string& body,
                                   std::optional<size_t> stallAfter = std::nullopt) {
    test::RouteReply reply;
    reply.stallAfterBytes = stallAfter;
    const auto range = request.header("Range");
    if (!range) {
        reply.status = 200;
        reply.body = body;
        return reply;
    }
    const std::string byteRange = range->substr(range->find('=') + 1);
    const size_t dash = byteRange.find('-');
    const size_t first = std::stoull(byteRange.substr(0, dash));
    size_t last = body.size() - 1;
    if (dash + 1 < byteRange.size()) last = std::min<size_t>(last, std::stoull(byteRange.substr(dash + 1)));
    reply.status = 206;
    reply.body = body.substr(first, last - first + 1);
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                    std::to_string(last) + "/" +
                                                    std::to_string(body.size()));
    return reply;
}

class CollegeTest : public mediatest::MediaTest {
  protected:
    static bool waitFor(const std::function<bool()>& done, double seconds = 10) {
        return ns::RunLoop::main().waitUntil(done, seconds);
    }
    static std::filesystem::path cached(const std::string& name) {
        return VTVideoCache::cacheFolder() / name;
    }

    test::FixtureServer server;
};

}  // namespace collegetest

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

using mediatest::rangeReply;

class CollegeTest : public mediatest::MediaTest {
  protected:
    [[nodiscard]] static bool waitFor(const std::function<bool()>& done, double seconds = 10) {
        return ns::RunLoop::main().waitUntil(done, seconds);
    }
    static std::filesystem::path cached(const std::string& name) {
        return VTVideoCache::cacheFolder() / name;
    }

    test::FixtureServer server;
};

}  // namespace collegetest

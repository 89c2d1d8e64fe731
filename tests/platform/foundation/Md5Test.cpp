/*
 * Checks md5Hex against fixed digests, including UTF-8 and embedded-NUL input, and checks what
 * happens when its own hex output is hashed.
 */
#include "platform/foundation/Md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5, MatchesKnownDigests) {
    const struct {
        std::string input;
        std::string hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},  // hashed as UTF-8
        {"密码123", "d18902dd4cc8df459a9e769dc749888d"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},  // NUL is data
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::md5Hex(c.input), c.hex) << c.input;
    }
}

TEST(Md5, DigestOfADigestIsTheHexTextHashedAgain) {
    // The inner call yields 32 hex characters, and the outer call hashes those characters, not 16
    // raw digest bytes.
    EXPECT_EQ(ns::md5Hex(ns::md5Hex("123456")), "14e1b600b1fd579f47433b88e8d85291");
}

}  // namespace

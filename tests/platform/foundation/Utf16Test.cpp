/*
 * Tests the UTF-8/UTF-16 helpers, where lengths and positions count UTF-16 units and cuts and
 * ranges never keep half a surrogate pair. In the length cases each invalid byte counts as one
 * unit, and conversion replaces invalid input with U+FFFD.
 */
#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>

#include <ios>
#include <limits>
#include <string>
#include <utility>

namespace {

// "a", a grinning face (a surrogate pair), "b", "中": units a=0, pair=1..2, b=3, 中=4.
const std::string kMixed =
    "a\xF0\x9F\x98\x80"
    "b\xE4\xB8\xAD";

TEST(Utf16, LengthCountsUtf16Units) {
    const struct {
        std::string text;
        size_t units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"中文字", 3},
        {"\xF0\x9F\x98\x80", 2},  // emoji: one surrogate pair
        {kMixed, 5},
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB", 4},  // thumbs up + skin tone: two pairs
        {"\xFF", 1},                              // invalid byte
        {"\xE4\xB8", 2},                          // truncated sequence: one per byte
        {"\xC0\xAF", 2},                          // overlong "/"
        {"\xED\xA0\x80", 3},                      // an encoded surrogate
        {"x\x80y", 3},                            // stray continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::utf16Length(c.text), c.units) << c.text;
    }
}

// A limit of 2 on kMixed ends between the pair's halves, so the pair is dropped and only "a" is
// kept. Likewise two emoji cut at 3 units keep only one.
TEST(Utf16, PrefixNeverSplitsASurrogatePair) {
    const struct {
        std::string text;
        size_t maxUnits;
        std::string prefix;
    } cases[] = {
        {kMixed, 0, ""},
        {kMixed, 1, "a"},
        {kMixed, 2, "a"},  // the cut falls inside the pair
        {kMixed, 3, "a\xF0\x9F\x98\x80"},
        {kMixed, 4,
         "a\xF0\x9F\x98\x80"
         "b"},
        {kMixed, 99, kMixed},
        {"投资理财产品", 4, "投资理财"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3, "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::utf16Prefix(c.text, c.maxUnits), c.prefix) << c.text << " / " << c.maxUnits;
    }
}

// Byte ranges are half-open. Units 1+2 cover the pair, which is bytes [1, 5) of kMixed. A range
// starting on the pair's low half (2+2) keeps only "b", at [5, 6). A half pair, a start at or past
// the end, or a length of 0 give "" and no byte range, and kAll runs to the end.
TEST(Utf16, RangesHoldOnlyWholeCharactersAndAreClipped) {
    constexpr size_t kAll = std::numeric_limits<size_t>::max();
    const struct {
        size_t location, length;
        std::string substring;
        std::optional<std::pair<size_t, size_t>> bytes;
    } cases[] = {
        {1, 2, "\xF0\x9F\x98\x80", std::pair<size_t, size_t>{1, 5}},
        {2, 2, "b", std::pair<size_t, size_t>{5, 6}},  // starts on the pair's second half
        {1, 1, "", std::nullopt},                      // half a pair only
        {3, kAll, "b\xE4\xB8\xAD", std::pair<size_t, size_t>{5, 9}},
        {4, 1, "\xE4\xB8\xAD", std::pair<size_t, size_t>{6, 9}},
        {5, 3, "", std::nullopt},
        {42, 1, "", std::nullopt},
        {0, 0, "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::utf16Substring(kMixed, c.location, c.length), c.substring)
            << c.location << "+" << c.length;
        EXPECT_EQ(ns::utf8ByteRange(kMixed, c.location, c.length), c.bytes)
            << c.location << "+" << c.length;
    }
}

// A round trip of valid text is exact. Each invalid byte and each lone surrogate half becomes
// U+FFFD, which is EF BF BD in UTF-8.
TEST(Utf16, ConvertsBothWaysAndReplacesInvalidInput) {
    EXPECT_EQ(ns::toUtf16(kMixed), (std::u16string{u'a', 0xD83D, 0xDE00, u'b', 0x4E2D}));
    EXPECT_EQ(ns::toUtf8(ns::toUtf16(kMixed)), kMixed);
    EXPECT_EQ(ns::toUtf16("x\xFFy"), (std::u16string{u'x', 0xFFFD, u'y'}));
    EXPECT_EQ(ns::toUtf8(std::u16string{u'a', 0xD83D}), "a\xEF\xBF\xBD");  // lone high half
    EXPECT_EQ(ns::toUtf8(std::u16string{0xDE00, u'b'}),
              "\xEF\xBF\xBD"
              "b");  // lone low half
}

TEST(Utf16, AppendsEachCodePointInItsShortestFormAndNoCharacterAsAReplacement) {
    // The pairs 0x7F/0x80, 0x7FF/0x800 and 0xFFFF/0x10000 each sit where the encoding grows by one
    // byte. Surrogates and values past 0x10FFFF append U+FFFD.
    const std::pair<char32_t, std::string> cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x4E2D, "中"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "😀"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},    // a surrogate
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},  // beyond the last character
    };
    for (const auto& [codePoint, utf8] : cases) {
        // Starting from "x" checks that appendUtf8 adds to the string instead of replacing it.
        std::string out = "x";
        ns::appendUtf8(out, codePoint);
        EXPECT_EQ(out, "x" + utf8) << std::hex << static_cast<unsigned long>(codePoint);
    }
}

}  // namespace

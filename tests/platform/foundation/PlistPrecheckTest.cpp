// Hostile property lists: the checks that keep them away from the property-list library.
#include "platform/foundation/PlistPrecheck.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/RawPlist.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using test::RawPlist;

std::string text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// `levels` lists, each inside the next.
std::vector<uint8_t> nested(int levels) {
    RawPlist plist;
    auto inner = plist.ascii("leaf");
    for (int i = 0; i < levels; ++i)
        inner = plist.array({inner});
    return plist.bytes(inner);
}

std::vector<uint8_t> dictWithKey(const std::u16string& key) {
    RawPlist plist;
    return plist.bytes(plist.dict({{plist.utf16(key), plist.ascii("v")}}));
}

std::vector<uint8_t> twoListsHoldingEachOther() {
    RawPlist plist;
    const auto first = plist.reserve();
    const auto second = plist.array({first});
    plist.set(first, plist.array({second}));
    return plist.bytes(first);
}

std::vector<uint8_t> withTrailer(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes[bytes.size() - 32 + at] = value;
    return bytes;
}

TEST(PlistPrecheck, TurnsAwayWhatTheLibraryCannotBeTrustedWith) {
    const std::vector<uint8_t> wellFormed = dictWithKey(u"user_name");
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool safe;
    } cases[] = {
        {"a dictionary", wellFormed, true},
        {"a key in UTF-16 holding U+0000", dictWithKey(std::u16string(u"é\0x", 3)), false},
        {"a plain key holding U+0000",
         [] {
             RawPlist plist;
             return plist.bytes(
                 plist.dict({{plist.ascii(std::string("to\0ken", 6)), plist.ascii("v")}}));
         }(),
         false},
        {"shared lists expanding to 2^40 objects", test::expandingPlist(40), false},
        {"one list shared twice", test::expandingPlist(2), false},
        {"one text referenced from many places",
         [] {
             RawPlist plist;
             const auto shared = plist.ascii("shared");
             return plist.bytes(plist.array({shared, shared, plist.array({shared, shared})}));
         }(),
         true},
        {"nesting 500 deep", nested(500), true},
        {"nesting 600 deep", nested(600), false},
        {"two lists holding each other", twoListsHoldingEachOther(), false},
        {"an object count past the offset table", withTrailer(wellFormed, 15, 200), false},
        {"a reference width of 0", withTrailer(wellFormed, 7, 0), false},
        {"a top object out of range", withTrailer(wellFormed, 23, 99), false},
        {"an offset table past the end", withTrailer(wellFormed, 31, 250), false},
        {"too short for a trailer", std::vector<uint8_t>{'b', 'p', 'l', 'i', 's', 't', '0', '0'},
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::PlistPrecheck::isSafe(text(c.bytes)), c.safe) << c.name;
    }
    // Not a binary property list: not its business.
    EXPECT_TRUE(ns::PlistPrecheck::isSafe("<?xml version=\"1.0\"?><plist><dict/></plist>"));
}

TEST(PlistPrecheck, ANulKeyOrAnExpandingListReadsAsNoPropertyListOrSettings) {
    test::Environment environment;
    auto& defaults = ns::UserDefaults::standard();
    for (const auto& bytes :
         {dictWithKey(std::u16string(u"é\0x", 3)), test::expandingPlist(40)}) {
        EXPECT_EQ(ns::PropertyList::decode(text(bytes)), std::nullopt);

        std::ofstream(ns::Sandbox::preferences() / "vantoro.plist", std::ios::binary)
            << text(bytes);
        defaults.reloadForTesting();
        EXPECT_EQ(defaults.objectForKey("v"), std::nullopt);
        defaults.setObject("after", 1);
        defaults.reloadForTesting();
        EXPECT_EQ(defaults.integerForKey("after"), 1) << "the file was not replaced";
    }
}

}  // namespace

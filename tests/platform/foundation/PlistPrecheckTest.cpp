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

#include <nlohmann/json.hpp>

namespace {

using test::RawPlist;

// Binary property lists may hold any byte, so every byte goes into the string unchanged, embedded
// NULs included, because isSafe takes a string.
std::string text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// `levels` lists, each inside the next.
std::vector<uint8_t> nested(int levels) {
    RawPlist plist;
    auto inner = plist.ascii("leaf");
    // The innermost object is the text "leaf", and each pass wraps the previous object in a
    // one-element array, so nested(3) builds array(array(array("leaf"))).
    for (int i = 0; i < levels; ++i)
        inner = plist.array({inner});
    return plist.bytes(inner);
}

// The key is written as UTF-16, so a test can put any code unit into it, U+0000 included.
std::vector<uint8_t> dictWithKey(const std::u16string& key) {
    RawPlist plist;
    return plist.bytes(plist.dict({{plist.utf16(key), plist.ascii("v")}}));
}

std::vector<uint8_t> twoListsHoldingEachOther() {
    RawPlist plist;
    // reserve hands out an object slot before it has content, so second can refer to first; set
    // then fills first with an array holding second, which gives a reference cycle that starts at
    // the top object.
    const auto first = plist.reserve();
    const auto second = plist.array({first});
    plist.set(first, plist.array({second}));
    return plist.bytes(first);
}

// Overwrites one byte of the 32-byte trailer that ends a binary list. `at` counts from the
// trailer's start, so at 31 is the file's last byte. The input must be at least 32 bytes long.
std::vector<uint8_t> withTrailer(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes[bytes.size() - 32 + at] = value;
    return bytes;
}

// The cases draw fine lines: one text object referenced four times is accepted, but one list
// shared twice (expandingPlist(2)) is not. Nesting 500 deep passes and 600 fails.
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
    // The second argument is a byte limit, and this limit is one byte below the size of the
    // otherwise accepted dictionary.
    EXPECT_FALSE(ns::PlistPrecheck::isSafe(text(wellFormed), wellFormed.size() - 1))
        << "a byte over the size limit";
}

// An XML property list whose top holds `body`.
std::string xmlPlist(const std::string& body) {
    // Wraps body in the XML declaration, the document type line and the plist element, so each
    // case varies only what lies under the top.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// `levels` times `open`, then `levels` times `close`.
std::string repeated(size_t levels, const std::string& open, const std::string& close) {
    std::string out;
    // Reserving the total up front matters for the 200,000-level case: 200,000 × (7 + 8)
    // characters is 3,000,000 bytes built in one buffer.
    out.reserve(levels * (open.size() + close.size()));
    for (size_t i = 0; i < levels; ++i)
        out += open;
    for (size_t i = 0; i < levels; ++i)
        out += close;
    return out;
}

// The cases count the plist element as one level, so repeated(499, ...) makes the 500-deep case
// and repeated(599, ...) the 600-deep one. Self-closing empty lists add no depth, with or without
// a space before the slash.
TEST(PlistPrecheck, MeasuresXmlNestingAsTheLibraryReadsIt) {
    const struct {
        const char* name;
        std::string bytes;
        bool safe;
    } cases[] = {
        {"settings as the library writes them",
         ns::PropertyList::encodeXml({{"firstStart", "1"},
                                      {"versions", {{"index", 3}}},
                                      {"flags", {true, false, 2.5, {{"x", "<&>\""}}}}}),
         true},
        {"lists nested 500 deep", xmlPlist(repeated(499, "<array>", "</array>")), true},
        {"lists nested 600 deep", xmlPlist(repeated(599, "<array>", "</array>")), false},
        {"dictionaries nested 600 deep",
         xmlPlist(repeated(599, "<dict><key>k</key>", "</dict>")), false},
        {"200,000 nested lists", xmlPlist(repeated(200'000, "<array>", "</array>")), false},
        {"empty lists side by side", xmlPlist("<array>" + repeated(600, "<array/>", "") +
                                              repeated(600, "<array />", "") + "</array>"),
         true},
        // Closing tags the library does not take as closing tags hide nothing.
        {"closing tags in comments",
         xmlPlist(repeated(600, "<array><!-- </array> -->", "</array>")), false},
        {"closing tags in quoted attribute values",
         xmlPlist(repeated(600, "<array a=\"</array>\">", "</array>")), false},
        {"closing tags in character data",
         xmlPlist(repeated(600, "<array><string><![CDATA[</array>]]></string>", "</array>")),
         false},
        {"closing tags in a processing instruction",
         xmlPlist(repeated(600, "<array><?x \"?>\" </array>?>", "</array>")), false},
        {"a string holding a NUL byte",
         xmlPlist(std::string("<string><![CDATA[a\0b]]></string>", 32)), false},
        {"a list closed as a dictionary", xmlPlist("<array></dict>"), false},
        {"an element a property list does not have", xmlPlist("<array><b/></array>"), false},
        {"an embedded document type definition",
         "<!DOCTYPE plist [<!ENTITY a \"b\">]><plist><array/></plist>", false},
        {"JSON", R"({"a":[[[]]]})", false},
        {"a binary list of another version", "bplist01" + std::string(40, '\0'), false},
        {"nothing but a declaration", "<?xml version=\"1.0\"?>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::PlistPrecheck::isSafe(c.bytes), c.safe) << c.name;
    }
    // A flat 5000-character string leaves only the size limit to decide. A limit equal to the
    // document's size passes and one byte less fails, so the limit is inclusive.
    const std::string flat = xmlPlist("<string>" + std::string(5000, 'x') + "</string>");
    EXPECT_TRUE(ns::PlistPrecheck::isSafe(flat, flat.size()));
    EXPECT_FALSE(ns::PlistPrecheck::isSafe(flat, flat.size() - 1)) << "over the size limit";
}

// Each hostile text goes both to PropertyList::decode and into the settings file. This shows that
// settings load none of it and that the next write replaces the file.
TEST(PlistPrecheck, HostileListsReadAsNoPropertyListOrSettings) {
    test::Environment environment;
    auto& defaults = ns::UserDefaults::standard();
    const struct {
        const char* name;
        std::string bytes;
        bool aPropertyList;  // otherwise only too large for settings
    } cases[] = {
        {"a key holding U+0000", text(dictWithKey(std::u16string(u"é\0x", 3))), false},
        {"an expanding list", text(test::expandingPlist(40)), false},
        // 3 MB: the library's recursive free ran off the stack on every launch.
        {"200,000 nested lists", xmlPlist(repeated(200'000, "<array>", "</array>")), false},
        {"flat settings past their size limit",
         xmlPlist("<dict><key>v</key><string>" +
                  std::string(ns::UserDefaults::kMaxFileBytes, 'x') + "</string></dict>"),
         true},
    };
    for (const auto& c : cases) {
        // Only the oversized flat dictionary parses as a property list. Settings refuse it through
        // their own size limit rather than through the precheck.
        EXPECT_EQ(ns::PropertyList::decode(c.bytes).has_value(), c.aPropertyList) << c.name;

        // The bytes are written straight into the preferences folder, without going through
        // UserDefaults, so reloadForTesting reads the hostile file as a fresh launch would.
        std::ofstream(ns::Sandbox::preferences() / "vantoro.plist", std::ios::binary) << c.bytes;
        defaults.reloadForTesting();
        // "v" is the key the oversized dictionary holds, so nullopt shows its contents were
        // dropped and not read.
        EXPECT_EQ(defaults.objectForKey("v"), std::nullopt) << c.name;
        defaults.setObject("after", 1);
        defaults.reloadForTesting();
        // Reading back 1 after a set and a reload shows the refused file was overwritten and does
        // not block later saves.
        EXPECT_EQ(defaults.integerForKey("after"), 1) << c.name << ": the file was not replaced";
    }
}

}  // namespace

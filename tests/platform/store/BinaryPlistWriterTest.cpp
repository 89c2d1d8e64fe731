/*
 * Checks BinaryPlistWriter by having it write values, reading the bytes back with libplist, and
 * comparing the result with a tree built directly through libplist, both printed as XML. Each Case
 * pairs a write function, whose returned top Ref is handed to finish, with a function that builds
 * the expected tree. cases() holds them in one static list that the parameterised suite runs and
 * names. A last test checks which values the writer shares: equal strings and uids come back as
 * one Ref, while containers never do.
 */
#include "platform/store/BinaryPlistWriter.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ref = ns::BinaryPlistWriter::Ref;

// Frees a libplist tree when its owning pointer goes away, so trees are released even when an
// assertion ends a test early.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistDeleter>;

// A tree as the property-list library prints it, so two trees compare whole.
std::string xmlOf(plist_t node) {
    // plist_to_xml allocates the text; a null result gives an empty string rather than reading
    // through a null pointer.
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string text(xml ? xml : "", xml ? length : 0);
    std::free(xml);
    return text;
}

// Each case makes the same value twice: with our writer, and as the library's own tree.
struct Case {
    const char* name;
    std::function<Ref(ns::BinaryPlistWriter&)> write;
    std::function<plist_t()> expected;
};

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Built once, on the first call. Each name must be a valid test name, since it becomes an instance
// name below.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"ShortAndLongAsciiStrings",
         [](auto& w) { return w.array({w.string(""), w.string("abc"), w.string(repeated("x", 300))}); },
         [] {
             plist_t a = plist_new_array();
             plist_array_append_item(a, plist_new_string(""));
             plist_array_append_item(a, plist_new_string("abc"));
             // 300 characters, more than the fourteen a marker can count, so the length follows
             // the marker.
             plist_array_append_item(a, plist_new_string(repeated("x", 300).c_str()));
             return a;
         }},
        {"TextBeyondAsciiWithASurrogatePair",
         [](auto& w) { return w.string("有新的版本,请更新 😀 " + repeated("中", 20)); },
         [] { return plist_new_string(("有新的版本,请更新 😀 " + repeated("中", 20)).c_str()); }},
        {"IntegersOfEveryWidthAndSign",
         [](auto& w) {
             // The values straddle the one-, two-, four- and eight-byte limits, and include a
             // negative number and both ends of int64_t.
             return w.array({w.integer(0), w.integer(255), w.integer(256), w.integer(70000),
                             w.integer(5'000'000'000), w.integer(-1),
                             w.integer(std::numeric_limits<int64_t>::min()),
                             w.integer(std::numeric_limits<int64_t>::max())});
         },
         [] {
             plist_t a = plist_new_array();
             for (int64_t v : {int64_t{0}, int64_t{255}, int64_t{256}, int64_t{70000},
                               int64_t{5'000'000'000}, int64_t{-1},
                               std::numeric_limits<int64_t>::min(),
                               std::numeric_limits<int64_t>::max()}) {
                 // The expected tree is built from the unsigned bit pattern, so -1 becomes
                 // 0xFFFFFFFFFFFFFFFF; both trees are then compared as XML.
                 plist_array_append_item(a, plist_new_uint(static_cast<uint64_t>(v)));
             }
             return a;
         }},
        {"RealsBooleansAndData",
         [](auto& w) {
             // Forty bytes, more than a marker can count.
             const std::vector<uint8_t> bytes(40, 0xAB);
             return w.array({w.real(2.5), w.real(-0.125), w.boolean(true), w.boolean(false),
                             w.data(bytes)});
         },
         [] {
             plist_t a = plist_new_array();
             plist_array_append_item(a, plist_new_real(2.5));
             plist_array_append_item(a, plist_new_real(-0.125));
             plist_array_append_item(a, plist_new_bool(1));
             plist_array_append_item(a, plist_new_bool(0));
             const std::string bytes(40, '\xAB');
             plist_array_append_item(a, plist_new_data(bytes.data(), bytes.size()));
             return a;
         }},
        {"UidsOfEveryWidth",
         [](auto& w) {
             // Both 200 entries must read back as uids of their own, as the expected tree holds
             // them.
             return w.array({w.uid(0), w.uid(200), w.uid(300), w.uid(70000), w.uid(200)});
         },
         [] {
             plist_t a = plist_new_array();
             for (uint64_t v : {0, 200, 300, 70000, 200})
                 plist_array_append_item(a, plist_new_uid(v));
             return a;
         }},
        {"ADictionaryReservedBeforeWhatItHolds",
         [](auto& w) {
             // The dictionary's slot is taken before its members are written, and setDictionary
             // fills it afterwards. The result must read back the same as a dictionary written
             // after its members.
             const Ref dict = w.reserve();
             w.setDictionary(dict, {{"$class", w.uid(7)}, {"NS.objects", w.array({w.uid(1)})}});
             return dict;
         },
         [] {
             plist_t d = plist_new_dict();
             plist_dict_set_item(d, "$class", plist_new_uid(7));
             plist_t members = plist_new_array();
             plist_array_append_item(members, plist_new_uid(1));
             plist_dict_set_item(d, "NS.objects", members);
             return d;
         }},
        // Enough objects that references and offsets take more than one byte, and more than
        // fourteen members, so counts follow their markers.
        {"SeventyThousandObjects",
         [](auto& w) {
             // 70,000 strings plus the array, the dictionary and its key push the object count
             // past 65,535, beyond what two bytes can index.
             std::vector<Ref> members;
             for (int i = 0; i < 70000; ++i)
                 members.push_back(w.string("row " + std::to_string(i)));
             return w.dictionary({{"rows", w.array(std::move(members))}});
         },
         [] {
             plist_t rows = plist_new_array();
             for (int i = 0; i < 70000; ++i)
                 plist_array_append_item(rows, plist_new_string(("row " + std::to_string(i)).c_str()));
             plist_t d = plist_new_dict();
             plist_dict_set_item(d, "rows", rows);
             return d;
         }},
    };
    return all;
}

class BinaryPlistWriterTest : public testing::TestWithParam<Case> {};

TEST_P(BinaryPlistWriterTest, TheLibraryReadsBackWhatWasWritten) {
    ns::BinaryPlistWriter writer;
    // The case writes its values and returns the top object, which finish makes the root.
    const Ref top = GetParam().write(writer);
    const auto bytes = writer.finish(top);
    plist_t parsed = nullptr;
    // On bytes libplist cannot parse, parsed stays null and the assertion below stops the test.
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                   &parsed);
    Plist read(parsed);
    ASSERT_NE(read, nullptr);
    Plist expected(GetParam().expected());
    EXPECT_EQ(xmlOf(read.get()), xmlOf(expected.get()));
}

// Each instance is named by its case's name field.
INSTANTIATE_TEST_SUITE_P(Values, BinaryPlistWriterTest, testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BinaryPlistWriter, EqualStringsAndUidsAreWrittenOnce) {
    ns::BinaryPlistWriter writer;
    // The second call with an equal string or uid gives back the first call's Ref.
    EXPECT_EQ(writer.string("NS.objects"), writer.string("NS.objects"));
    EXPECT_EQ(writer.uid(42), writer.uid(42));
    EXPECT_NE(writer.string("a"), writer.string("b"));
    // Other values are written as they come, so that no container is ever met twice.
    EXPECT_NE(writer.array({}), writer.array({}));
}

}  // namespace

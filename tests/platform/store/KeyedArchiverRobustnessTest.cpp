/*
 * Tests the whole decoder against archives that are valid but unusual, foreign, broken, truncated,
 * damaged or hostile, expecting an empty result and no throw for each refusal. It also checks that
 * the writer refuses records the reader could not read back and leaves the previous file in place.
 * Archives come from the property-list library through the storetest helpers, or from RawPlist
 * where the library would not write such a layout. The ScalarFields fixture writes each buffer to
 * one file in the documents folder and reads it through scalarFieldsWithFile. Every check of the
 * scalar reader is made against the whole decoder's result for the same bytes.
 */
#include "platform/foundation/Sandbox.h"
#include "platform/store/KeyedArchiver.h"
#include "tests/platform/store/ArchiveFixtures.h"
#include "tests/support/RawPlist.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

using storetest::array;
using storetest::binaryOf;
using storetest::Bytes;
using storetest::classEntry;
using storetest::dict;
using storetest::keyedArchive;
using storetest::plainFields;
using storetest::str;
using storetest::uid;
using nlohmann::json;

// Decodes from memory. Every test here calls this to get the whole decoder's answer.
std::optional<ns::ArchivedObject> read(const Bytes& bytes) {
    return ns::KeyedArchiver::unarchiveObjectWithData(bytes);
}

TEST(KeyedArchiverReading, AcceptsMutableClassesInlineValuesAndNullReferences) {
    // Objects are listed from index 1, the comments giving each index. The root mixes plain
    // references, a reference to object 0, an inline integer and a mutable string holding its text
    // inline. It also has a mutable list with a null reference and an inline boolean, and a
    // mutable dictionary.
    const Bytes bytes = keyedArchive({
        /*1*/ dict({{"$class", uid(2)},
                    {"user_name", uid(3)},
                    {"token", uid(0)},
                    {"nick_name", uid(4)},
                    {"count", plist_new_uint(5)},
                    {"tags", uid(6)},
                    {"map", uid(8)}}),
        /*2*/ classEntry("UserInfo"),
        /*3*/ str("13800138000"),
        /*4*/ dict({{"NS.string", str("小明")}, {"$class", uid(5)}}),
        /*5*/ classEntry("NSMutableString"),
        /*6*/
        dict({{"NS.objects", array({uid(3), uid(0), plist_new_bool(1)})}, {"$class", uid(7)}}),
        /*7*/ classEntry("NSMutableArray"),
        /*8*/
        dict({{"NS.keys", array({uid(9)})}, {"NS.objects", array({uid(3)})}, {"$class", uid(10)}}),
        /*9*/ str("phone"),
        /*10*/ classEntry("NSMutableDictionary"),
    });

    const auto record = read(bytes);

    ASSERT_TRUE(record);
    EXPECT_EQ(record->className, "UserInfo");
    // "token" points to object 0 and has no entry here, while the null reference inside "tags"
    // stays in the list as null. "count" keeps the number written inline.
    const std::vector<std::pair<std::string, json>> expected = {
        {"user_name", "13800138000"},
        {"nick_name", "小明"},
        {"count", 5},
        {"tags", {"13800138000", nullptr, true}},
        {"map", {{"phone", "13800138000"}}},
    };
    EXPECT_EQ(plainFields(*record), expected);
}

TEST(KeyedArchiverReading, ForeignAndBrokenArchivesReadAsNothing) {
    // Converts a valid archive to the XML form of a property list through the library, freeing
    // both the parsed tree and the text. The decoder is thus shown a sound archive in a form it
    // does not read.
    const Bytes valid = ns::KeyedArchiver::archivedData(storetest::sessionRecord());
    plist_t parsed = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(valid.data()), valid.size(), &parsed);
    char* xml = nullptr;
    uint32_t xmlLength = 0;
    plist_to_xml(parsed, &xml, &xmlLength);
    const Bytes xmlForm(xml, xml + xmlLength);
    plist_to_xml_free(xml);
    plist_free(parsed);

    // A fixed seed gives the same noise on every run, so a failing case names a buffer that can be
    // made again.
    std::mt19937 random(20240521);
    Bytes noise(2048);
    for (auto& byte : noise)
        byte = static_cast<uint8_t>(random());
    Bytes magicThenNoise = noise;
    // Puts a binary property list's magic at the front of the noise, so the reader must get past
    // the first eight bytes before refusing.
    std::copy_n("bplist00", 8, magicThenNoise.begin());

    const auto text = [](std::string s) { return Bytes(s.begin(), s.end()); };
    // Builds a root whose class is object 2 and adds the given fields. Where keyedArchive gets a
    // second and third argument, the case names show they set the root reference and the
    // archiver's name.
    const auto record = [](std::initializer_list<std::pair<const char*, plist_t>> fields) {
        plist_t root = dict({{"$class", uid(2)}});
        for (const auto& [key, value] : fields)
            plist_dict_set_item(root, key, value);
        return root;
    };

    // Each layout breaks one rule while the rest stays a keyed archive: a root reference out of
    // range, to the null marker or to a text; a class that is no dictionary; a field reference out
    // of range or back to the root; a list holding itself; mismatched or non-text keys; an unknown
    // class; and a list written inline rather than by reference.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"magic only", text("bplist00")},
        {"noise", noise},
        {"magic then noise", magicThenNoise},
        {"json", text(R"({"$archiver":"NSKeyedArchiver","user_name":"13800138000"})")},
        {"xml form of a valid archive", xmlForm},
        {"plain binary plist", binaryOf(dict({{"user_name", str("13800138000")}}))},
        {"other archiver", keyedArchive({record({}), classEntry("UserInfo")}, 1, "Other")},
        {"root uid out of range", keyedArchive({record({}), classEntry("UserInfo")}, 99)},
        {"root is $null", keyedArchive({record({}), classEntry("UserInfo")}, 0)},
        {"root is no object", keyedArchive({str("UserInfo")})},
        {"root without class", keyedArchive({dict({{"user_name", uid(0)}})})},
        {"class is no dictionary", keyedArchive({record({}), str("UserInfo")})},
        {"field uid out of range",
         keyedArchive({record({{"token", uid(42)}}), classEntry("UserInfo")})},
        {"field refers to the root",
         keyedArchive({record({{"self", uid(1)}}), classEntry("UserInfo")})},
        {"array containing itself",
         keyedArchive({record({{"list", uid(3)}}), classEntry("UserInfo"),
                       dict({{"NS.objects", array({uid(3)})}, {"$class", uid(4)}}),
                       classEntry("NSArray")})},
        {"dictionary with more keys than objects",
         keyedArchive({record({{"map", uid(3)}}), classEntry("UserInfo"),
                       dict({{"NS.keys", array({uid(5), uid(5)})},
                             {"NS.objects", array({uid(5)})},
                             {"$class", uid(4)}}),
                       classEntry("NSDictionary"), str("k")})},
        {"dictionary with a number as key",
         keyedArchive({record({{"map", uid(3)}}), classEntry("UserInfo"),
                       dict({{"NS.keys", array({plist_new_uint(1)})},
                             {"NS.objects", array({uid(5)})},
                             {"$class", uid(4)}}),
                       classEntry("NSDictionary"), str("v")})},
        {"object of an unknown class",
         keyedArchive({record({{"child", uid(3)}}), classEntry("UserInfo"),
                       dict({{"$class", uid(4)}}), classEntry("SomethingElse")})},
        {"array field written inline",
         keyedArchive({record({{"list", array({str("a")})}}), classEntry("UserInfo")})},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(read(bytes), std::nullopt) << name;
    }
}

// Every proper prefix of a sound archive, from no bytes to all but the last, must read as nothing.
// No cut may leave a shorter record that passes.
TEST(KeyedArchiverReading, EveryTruncationReadsAsNothing) {
    const Bytes valid = ns::KeyedArchiver::archivedData(storetest::startupRecord());
    ASSERT_TRUE(read(valid));
    for (size_t length = 0; length < valid.size(); ++length) {
        EXPECT_EQ(read(Bytes(valid.begin(), valid.begin() + length)), std::nullopt) << length;
    }
}

// Damage anywhere may still decode to something, but must never crash or throw.
TEST(KeyedArchiverReading, SurvivesEveryDamagedByte) {
    // Each byte is flipped with four masks: the lowest bit, bit 4, the top bit and all eight bits.
    // That gives four damaged copies per byte, and only the absence of a throw is checked, since
    // some flips leave a readable record.
    const Bytes valid = ns::KeyedArchiver::archivedData(storetest::startupRecord());
    for (size_t i = 0; i < valid.size(); ++i) {
        for (uint8_t mask : {0x01, 0x10, 0x80, 0xFF}) {
            Bytes damaged = valid;
            damaged[i] ^= mask;
            EXPECT_NO_THROW(read(damaged)) << i;
        }
    }
}

// The documents folder holds an empty file and a text file. "." is the folder itself, so a
// directory is asked for as a record too, and a file never written stands for the missing case.
TEST(KeyedArchiverReading, FilesThatAreMissingEmptyOrFoldersReadAsNothing) {
    test::Environment environment;
    const fs::path documents = ns::Sandbox::documents();
    std::ofstream(documents / "empty.txt").close();
    std::ofstream(documents / "notes.txt") << "user_name=13800138000\n";

    for (const char* name : {"missing.txt", "empty.txt", "notes.txt", "."}) {
        EXPECT_EQ(ns::KeyedArchiver::unarchiveObjectWithFile(documents / name), std::nullopt)
            << name;
    }
}

TEST(KeyedArchiverReading, HostileRecordFilesReadAsNothingWithoutTakingTheProcessDown) {
    // The UTF-16 key is built with an explicit length of 3, since a constructor from the bare
    // literal would stop at the embedded U+0000.
    const std::pair<const char*, Bytes> cases[] = {
        {"a root key in UTF-16 holding U+0000",
         test::keyedArchiveWithKey(std::u16string(u"é\0x", 3))},
        {"shared lists expanding to 2^40 objects", test::expandingPlist(40)},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(read(bytes), std::nullopt) << name;
    }
    // The same layout with a plain key is a record.
    const auto plain = read(test::keyedArchiveWithKey(u"é-x"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plainFields(*plain), (std::vector<std::pair<std::string, json>>{{"é-x", "v"}}));
}

// Lists nested `levels` deep, the innermost holding one text.
json nestedList(int levels) {
    // Each round wraps the value in one more list, so 2 levels give [["leaf"]].
    json value = "leaf";
    for (int i = 0; i < levels; ++i)
        value = json::array({std::move(value)});
    return value;
}

TEST(KeyedArchiverWriting, WritesOnlyWhatReadsBackWholeAndOtherwiseKeepsTheFile) {
    test::Environment environment;
    const fs::path path = ns::Sandbox::documents() / "record.txt";
    const auto previous = storetest::sessionRecord();
    // Builds a record of one field, of class "UserInfo" unless another class is given.
    const auto record = [](std::string key, json value, std::string className = "UserInfo") {
        ns::ArchivedObject object{std::move(className), {}};
        object.set(std::move(key), std::move(value));
        return object;
    };
    // Constructed with an explicit length of 6 so that the U+0000 in the middle is kept. From the
    // literal alone the string would end after "TOK".
    const std::string withNul("TOK\0EN", 6);
    const struct {
        const char* name;
        ns::ArchivedObject object;
    } refused[] = {
        {"a value holding U+0000", record("token", withNul)},
        {"a nested value holding U+0000", record("list", {{{"title", withNul}}})},
        {"a key holding U+0000", record(withNul, "v")},
        {"a nested key holding U+0000", record("map", {{withNul, 1}})},
        {"a class name holding U+0000", record("token", "v", withNul)},
        {"lists nested past the reader's limit", record("consult", nestedList(512))},
    };
    // Each round first writes the previous record. It then expects the refused record to give
    // empty bytes and a failed write, and the file to still read back with the previous record's
    // fields.
    for (const auto& c : refused) {
        ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(previous, path));
        EXPECT_TRUE(ns::KeyedArchiver::archivedData(c.object).empty()) << c.name;
        EXPECT_FALSE(ns::KeyedArchiver::archiveRootObject(c.object, path)) << c.name;
        const auto kept = ns::KeyedArchiver::unarchiveObjectWithFile(path);
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(kept->fields, previous.fields) << c.name;
    }

    // At the limit itself, a record is written and reads back whole.
    const auto deepest = record("consult", nestedList(511));
    // 511 nested lists, one fewer than the refused 512, are written, and the file reads back with
    // equal fields.
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(deepest, path));
    const auto read = ns::KeyedArchiver::unarchiveObjectWithFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fields, deepest.fields);
}

// 80,000 entries, each a distinct text, must come back as the single field "consult" in the order
// given.
TEST(KeyedArchiverReading, A80000EntryListReadsBackWhole) {
    std::vector<std::string> texts;
    for (int i = 0; i < 80'000; ++i)
        texts.push_back("carousel-" + std::to_string(i));

    const auto read = ns::KeyedArchiver::unarchiveObjectWithData(test::keyedArchiveWithList(texts));

    ASSERT_TRUE(read);
    ASSERT_EQ(read->fields.size(), 1u);
    EXPECT_EQ(read->fields[0].first, "consult");
    EXPECT_EQ(*read->fields[0].second, json(texts));
}

// The few scalar fields read where they stand in the file, against the whole decoder: what one
// reads as no keyed archive the other does too, and a field holding a string, a number or a
// boolean comes back the same from both.
class ScalarFields : public test::EnvironmentTest {
  protected:
    // Truncates and rewrites the same record.txt on each call, so a test reads only the last
    // buffer given. The documents folder comes from the fixture's environment.
    std::optional<ns::ArchivedObject> fieldsOf(const Bytes& bytes,
                                               const std::vector<std::string_view>& names) {
        const fs::path path = ns::Sandbox::documents() / "record.txt";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return ns::KeyedArchiver::scalarFieldsWithFile(path, names);
    }
};

// The record mixes every scalar kind with null, a list of entries and a list of 70,000 texts. The
// scalar reader must therefore skip non-scalar fields whose references and counts are wide.
TEST_F(ScalarFields, AreReadWhereTheyStandAsTheWholeDecoderReadsThem) {
    ns::ArchivedObject everyKind{"StartPage", {}};
    everyKind.set("consultVersion", "2");
    everyKind.set("indexVersion", 3);
    everyKind.set("negative", -5'000'000'000);
    everyKind.set("large", 4'000'000'000u);
    everyKind.set("ratio", 0.25);
    everyKind.set("flag", true);
    everyKind.set("chinese", "公告版本");
    everyKind.set("nothing", nullptr);
    everyKind.set("consult", json::array({{{"consult_id", "1"}}}));
    // Wide references and counts: the object table passes 65,536 entries.
    json many = json::array();
    for (int i = 0; i < 70'000; ++i)
        many.push_back("entry-" + std::to_string(i));
    everyKind.set("college", many);
    everyKind.set("collegeVersion", "9");

    const std::pair<const char*, Bytes> records[] = {
        {"every kind", ns::KeyedArchiver::archivedData(everyKind)},
        {"start-up fixture", ns::KeyedArchiver::archivedData(storetest::startupRecord())},
        {"session fixture", ns::KeyedArchiver::archivedData(storetest::sessionRecord())},
        {"inline values and null references",
         keyedArchive({dict({{"$class", uid(2)},
                             {"user_name", uid(3)},
                             {"token", uid(0)},
                             {"count", plist_new_uint(5)},
                             {"inline", str("written inline")}}),
                       classEntry("UserInfo"), str("13800138000")})},
        {"objects in a set, which the library reads as an array",
         [] {
             // A set is written as the objects container. In its order the null marker is 0, the
             // root 1, the class 2 and the token's text 3, which are the indices the root's
             // references use.
             test::RawPlist plist;
             const auto name = plist.ascii("UserInfo");
             const auto objects = plist.unorderedSet(
                 {plist.ascii("$null"),
                  plist.dict({{plist.ascii("$class"), plist.uid(2)}, {plist.ascii("token"), plist.uid(3)}}),
                  plist.dict({{plist.ascii("$classname"), name},
                              {plist.ascii("$classes"), plist.array({name, plist.ascii("NSObject")})}}),
                  plist.ascii("9f8e7d")});
             return plist.bytes(
                 plist.dict({{plist.ascii("$archiver"), plist.ascii("NSKeyedArchiver")},
                             {plist.ascii("$top"), plist.dict({{plist.ascii("root"), plist.uid(1)}})},
                             {plist.ascii("$objects"), objects}}));
         }()},
    };
    for (const auto& [name, bytes] : records) {
        SCOPED_TRACE(name);
        const auto whole = read(bytes);
        ASSERT_TRUE(whole);
        // The names asked for are every field the whole decoder found, plus "missing", which no
        // record has, and "token", which only some have. The scalar reader must return exactly the
        // whole decoder's non-null primitive fields, in the whole decoder's order, and nothing for
        // the rest.
        std::vector<std::string_view> names = {"missing"};
        for (const auto& field : whole->fields)
            names.push_back(field.first);
        names.push_back("token");
        const auto fields = fieldsOf(bytes, names);
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->className, whole->className);
        std::vector<std::pair<std::string, json>> expected;
        for (const auto& [key, value] : plainFields(*whole)) {
            if (value.is_primitive() && !value.is_null()) expected.emplace_back(key, value);
        }
        EXPECT_EQ(plainFields(*fields), expected);
    }
}

// Every input the whole decoder refuses must be refused by the scalar reader too. The cases
// include a prefix of a sound archive every seven bytes, starting with the empty one.
TEST_F(ScalarFields, WhatIsNoKeyedArchiveToTheWholeDecoderIsNoneHereEither) {
    const Bytes valid = ns::KeyedArchiver::archivedData(storetest::startupRecord());
    const auto text = [](std::string s) { return Bytes(s.begin(), s.end()); };
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"json", text(R"({"$archiver":"NSKeyedArchiver","consultVersion":"2"})")},
        {"plain binary plist", binaryOf(dict({{"consultVersion", str("2")}}))},
        {"other archiver",
         keyedArchive({dict({{"$class", uid(2)}}), classEntry("StartPage")}, 1, "Other")},
        {"root uid out of range", keyedArchive({dict({{"$class", uid(2)}}), classEntry("StartPage")}, 99)},
        {"root is $null", keyedArchive({dict({{"$class", uid(2)}}), classEntry("StartPage")}, 0)},
        {"root without class", keyedArchive({dict({{"consultVersion", uid(2)}}), str("2")})},
        {"class is no dictionary", keyedArchive({dict({{"$class", uid(2)}}), str("StartPage")})},
        {"shared lists expanding to 2^40 objects", test::expandingPlist(40)},
    };
    for (size_t length = 0; length < valid.size(); length += 7)
        cases.emplace_back("cut at " + std::to_string(length), Bytes(valid.begin(), valid.begin() + length));
    const std::vector<std::string_view> names = {"consultVersion", "noticeVersion"};
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(read(bytes), std::nullopt) << name;
        EXPECT_EQ(fieldsOf(bytes, names), std::nullopt) << name;
    }
    // Damage anywhere may still read as something, but never crashes or throws.
    for (size_t i = 0; i < valid.size(); ++i) {
        Bytes damaged = valid;
        damaged[i] ^= 0xFF;
        EXPECT_NO_THROW((void)fieldsOf(damaged, names)) << i;
    }
}

// A "UserInfo" archive laid out by hand, its class name, its one field's key and that field's
// text all written in UTF-16 as they are given.
Bytes utf16Archive(const std::u16string& className, const std::u16string& key, const std::u16string& value) {
    // Object 3 is the value and object 2 the class entry, which uses the UTF-16 name for both
    // $classname and the first of $classes. The root maps the UTF-16 key to object 3.
    test::RawPlist plist;
    const auto name = plist.utf16(className);
    const auto classEntry = plist.dict({{plist.ascii("$classname"), name},
                                        {plist.ascii("$classes"), plist.array({name, plist.ascii("NSObject")})}});
    const auto root = plist.dict({{plist.ascii("$class"), plist.uid(2)}, {plist.utf16(key), plist.uid(3)}});
    const auto objects = plist.array({plist.ascii("$null"), root, classEntry, plist.utf16(value)});
    return plist.bytes(plist.dict({{plist.ascii("$archiver"), plist.ascii("NSKeyedArchiver")},
                                   {plist.ascii("$version"), plist.integer(1)},
                                   {plist.ascii("$top"), plist.dict({{plist.ascii("root"), plist.uid(1)}})},
                                   {plist.ascii("$objects"), objects}}));
}

// UTF-16 with a surrogate outside a pair is read by the property-list library in a way of its
// own (dropped, or paired with one further on), so the two readers would tell different
// records from one file: neither takes such a file, wherever the text stands. No writer of
// ours writes one. A whole pair reads alike through both.
TEST_F(ScalarFields, BothReadersTurnAwayUtf16WithASurrogateOutsideAPair) {
    // What the fuzzer found: a class name "潮", a high surrogate, "汴".
    std::ifstream in(VANTORO_FUZZ_CORPUS_DIR "/keyed_archive/d61039b656132f323c69ee2439d4d7646368b00e",
                     std::ios::binary);
    const Bytes found((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size check makes sure the corpus file was found and read whole before both readers are
    // asked to refuse it.
    ASSERT_EQ(found.size(), 310u);
    EXPECT_EQ(read(found), std::nullopt);
    EXPECT_EQ(fieldsOf(found, {"consultVersion", "token"}), std::nullopt);

    // Six ways a surrogate can stand outside a pair: alone, in a reversed pair, at either end of
    // the text, or as a high and a low surrogate split by another character.
    const struct {
        const char* what;
        std::u16string text;
    } broken[] = {
        {"a lone high surrogate", u"潮\xD800汴"},
        {"a lone low surrogate", u"潮\xDC00汴"},
        {"a pair reversed", u"潮\xDE00\xD83D汴"},
        {"a high surrogate at the end", u"潮汴\xD83D"},
        {"a low surrogate at the start", u"\xDE00潮汴"},
        {"a high surrogate before a low one further on", u"\xD83D潮\xDE00"},
    };
    // Each broken text is tried as the class name, as a field's text and as part of a field's key.
    // Both readers must refuse all three placings.
    for (const auto& [what, text] : broken) {
        const std::pair<const char*, Bytes> places[] = {
            {"in the class name", utf16Archive(text, u"token", u"abc")},
            {"in a field's text", utf16Archive(u"UserInfo", u"token", text)},
            {"in a field's key", utf16Archive(u"UserInfo", u"tok" + text + u"en", u"abc")},
        };
        for (const auto& [place, bytes] : places) {
            SCOPED_TRACE(std::string(what) + " " + place);
            EXPECT_EQ(read(bytes), std::nullopt);
            EXPECT_EQ(fieldsOf(bytes, {"token"}), std::nullopt);
        }
    }

    // A well-formed pair in both the class name and the text reads through both readers, each
    // turning the pair into one character. The two readers must agree on the class name and the
    // fields.
    const std::u16string pair = u"潮\xD83D\xDE00汴";
    const auto bytes = utf16Archive(pair, u"token", pair);
    const auto whole = read(bytes);
    const auto fields = fieldsOf(bytes, {"token"});
    ASSERT_TRUE(whole);
    ASSERT_TRUE(fields);
    EXPECT_EQ(whole->className, "潮😀汴");
    EXPECT_EQ(fields->className, whole->className);
    EXPECT_EQ(plainFields(*whole), (std::vector<std::pair<std::string, json>>{{"token", "潮😀汴"}}));
    EXPECT_EQ(plainFields(*fields), plainFields(*whole));
}

}  // namespace

// The readers of a record where it stands against the whole decoder: they find records in the
// same files, and read the values the whole decoder decodes.

#include "platform/foundation/Sandbox.h"
#include "platform/store/KeyedArchiveView.h"
#include "platform/store/KeyedArchiver.h"
#include "tests/platform/store/ArchiveFixtures.h"
#include "tests/platform/store/HandMadeArchive.h"
#include "tests/support/RawPlist.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using storetest::Bytes;
using storetest::plainFields;
using storetest::HandMade;
using storetest::handMade;
using storetest::overwriteInPlace;
using RawRef = test::RawPlist::Ref;

// Reads a file of the test data directory whole. A file that cannot be opened yields no bytes,
// which is why the refusal test asserts every case is non-empty before reading it.
Bytes fixture(const char* name) {
    std::ifstream in(std::string(VANTORO_STORE_TEST_DATA) + "/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What each reader makes of `bytes`: the whole decoder, the versions' reader and the view.
struct Readings {
    // Each reading is empty when its reader refuses the bytes. readings() fills all three from one
    // and the same buffer.
    std::optional<ns::ArchivedObject> whole;
    std::optional<ns::ArchivedObject> versions;
    std::optional<ns::KeyedArchiveView> view;
};

// Runs all three readers over one buffer. The versions reader is asked for two names but returns
// only those the record holds: the hand-made record has no "indexVersion", so only
// "consultVersion" comes back.
Readings readings(const Bytes& bytes) {
    const std::string_view names[] = {"consultVersion", "indexVersion"};
    return {ns::KeyedArchiver::unarchiveObjectWithData(bytes),
            ns::KeyedArchiver::scalarFieldsWithData(bytes, names), ns::KeyedArchiveView::open(bytes)};
}

// Writes the low `width` bytes of `value`, most significant first. Value 0x0102 with width 2 gives
// the byte 0x01 then 0x02, and width 8 always gives eight bytes, padded with zeros in front.
std::string bigEndian(uint64_t value, int width) {
    std::string out;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
    return out;
}

// The unspoiled record is the baseline that the refusal cases below depart from. Each reader
// accepts it, the versions reader keeps only the scalar field it was asked for, and the view's
// reading of "consult" where it stands equals the whole decoder's list of one entry.
TEST(KeyedArchiveReaders, TheHandMadeRecordReadsAlikeThroughEveryReader) {
    const Bytes bytes = handMade();
    const auto read = readings(bytes);
    ASSERT_TRUE(read.whole);
    ASSERT_TRUE(read.versions);
    ASSERT_TRUE(read.view);
    EXPECT_EQ(plainFields(*read.whole),
              (std::vector<std::pair<std::string, json>>{{"consultVersion", "2"},
                                                         {"consult", {{{"carousel_id", "7"}}}}}));
    EXPECT_EQ(plainFields(*read.versions),
              (std::vector<std::pair<std::string, json>>{{"consultVersion", "2"}}));
    EXPECT_EQ(read.view->decode(*read.view->field("consult")), *read.whole->field("consult"));
}

// Every malformed structure below makes the whole decoder refuse the file, and the readers
// that look at a few fields where they stand refuse it too: none of them finds versions in a
// record whose lists could not be read. Several hold the versions in sound shape, where a
// reader that did not look at the whole file found them.
TEST(KeyedArchiveReaders, RefuseWhatTheWholeDecoderRefuses) {
    // Makes a spoil that replaces object 8 with the raw bytes given. Object 8 is the text "7" that
    // the entry's only member points to, so the damage sits two references below the root field
    // "consult".
    const auto entryValue = [](std::string encoded) {
        return [encoded](HandMade& made) { made.objects[8] = made.plist.raw(encoded); };
    };
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"the file the fuzzer found", fixture("keyed_archive-readers-disagree.bin")},
        {"a real record with one place of its offset table moved into another object",
         fixture("start-up-record-with-a-place-moved-into-another-object.bin")},
        {"a real of one byte", handMade(entryValue("\x20\x01"))},
        {"a date", handMade(entryValue("\x33" + std::string(8, '\0')))},
        {"a null", handMade(entryValue(std::string(1, '\0')))},
        {"an integer of sixteen bytes", handMade(entryValue("\x14" + std::string(15, '\0') + "\x07"))},
        {"an empty UTF-16 string", handMade(entryValue("\x60"))},
        {"a string of an unknown kind", handMade(entryValue("\x71x"))},
        {"a UID past 32 bits",
         handMade([](HandMade& made) {
             // The entry's member reference is written as an eight-byte UID of (1 << 32) | 8, that
             // is 4294967304. Cut to its low 32 bits it would be 8, the sound text, so a reader
             // that narrowed it would accept the file.
             auto& p = made.plist;
             made.objects[5] = p.dict({{p.ascii("NS.keys"), p.array({p.uid(7)})},
                                       {p.ascii("NS.objects"), p.array({p.raw("\x87" + bigEndian(1ull << 32 | 8, 8))})},
                                       {p.ascii("$class"), p.uid(9)}});
         })},
        {"a key that is no string",
         handMade([](HandMade& made) { made.rootFields.emplace_back(made.plist.integer(1), made.plist.uid(3)); })},
        {"a list shared by two entries",
         handMade([](HandMade& made) {
             // The list record of object 4 and a new object 10 both hold the one array `members`.
             // The root gains "index" pointing to 10, so two records share one array of
             // references.
             auto& p = made.plist;
             const RawRef members = p.array({p.uid(5)});
             made.objects[4] = p.dict({{p.ascii("NS.objects"), members}, {p.ascii("$class"), p.uid(6)}});
             made.objects.push_back(p.dict({{p.ascii("NS.objects"), members}, {p.ascii("$class"), p.uid(6)}}));
             made.rootFields.emplace_back(p.ascii("index"), p.uid(10));
         })},
        {"one object in two places of the offset table",
         handMade([](HandMade& made) { made.sameOffset = {{made.objects[8], made.objects[3]}}; })},
        {"lists nested 600 deep",
         handMade([](HandMade& made) {
             // Objects 10 through 609 each hold a list of the next one, and the last, 609, holds
             // object 3, the text "2". With "index" on the root pointing to 10, the nesting runs
             // 600 lists deep.
             for (uint32_t uid = 10; uid < 610; ++uid)
                 made.objects.push_back(made.list({made.plist.uid(uid + 1 < 610 ? uid + 1 : 3)}));
             made.rootFields.emplace_back(made.plist.ascii("index"), made.plist.uid(10));
         })},
        {"an entry that holds itself",
         handMade([](HandMade& made) { made.objects[4] = made.list({made.plist.uid(4)}); })},
        {"a text given by reference",
         handMade([](HandMade& made) {
             // Object 8 becomes a record of a new class "NSString" whose text is object 3.
             // push_back gives that class entry index 10, since the objects run 0 to 9.
             auto& p = made.plist;
             made.objects[8] = p.dict({{p.ascii("NS.string"), p.uid(3)}, {p.ascii("$class"), p.uid(10)}});
             made.objects.push_back(made.classEntry("NSString"));
         })},
        {"more keys than members",
         handMade([](HandMade& made) {
             // The entry names object 7 twice as a key but holds only one member, so its key and
             // member arrays differ in length.
             auto& p = made.plist;
             made.objects[5] = p.dict({{p.ascii("NS.keys"), p.array({p.uid(7), p.uid(7)})},
                                       {p.ascii("NS.objects"), p.array({p.uid(8)})},
                                       {p.ascii("$class"), p.uid(9)}});
         })},
        {"a class name that is no string",
         handMade([](HandMade& made) {
             // The entry's class, object 9, gets an integer where its name should be, and it lists
             // only "NSObject" among its classes.
             auto& p = made.plist;
             made.objects[9] = p.dict({{p.ascii("$classname"), p.integer(5)},
                                       {p.ascii("$classes"), p.array({p.ascii("NSObject")})}});
         })},
    };
    // Every case must have bytes, so a fixture that failed to load cannot pass as refused. Then
    // all three readers must refuse it.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(bytes.empty());
        const auto read = readings(bytes);
        EXPECT_EQ(read.whole, std::nullopt);
        EXPECT_EQ(read.versions, std::nullopt);
        EXPECT_FALSE(read.view);
    }
}

// The property-list library's own writer takes three bytes for offsets in a file of 64 KiB or
// more: records it wrote read through every reader.
TEST(KeyedArchiveReaders, ReadRecordsTheLibrarysWriterWroteWithThreeByteOffsets) {
    // Builds the archive with the property-list library rather than RawPlist. Objects 0 to 5 are
    // the null marker, the root, its class, the version "5", the list and the list's class, and
    // 3000 texts follow from object 6.
    plist_t entries = plist_new_array();
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, storetest::str("$null"));
    plist_array_append_item(objects, storetest::dict({{"$class", storetest::uid(2)},
                                                      {"consultVersion", storetest::uid(3)},
                                                      {"consult", storetest::uid(4)}}));
    plist_array_append_item(objects, storetest::classEntry("StartPage"));
    plist_array_append_item(objects, storetest::str("5"));
    plist_array_append_item(objects, storetest::dict({{"NS.objects", entries}, {"$class", storetest::uid(5)}}));
    plist_array_append_item(objects, storetest::classEntry("NSArray"));
    json texts = json::array();
    for (int i = 0; i < 3000; ++i) {
        const std::string text = "carousel entry number " + std::to_string(i);
        // Entry i refers to object 6 + i, the text appended just after it. Entry 0 is therefore
        // object 6 and entry 2999 is object 3005.
        plist_array_append_item(entries, storetest::uid(6 + static_cast<uint64_t>(i)));
        plist_array_append_item(objects, storetest::str(text.c_str()));
        texts.push_back(text);
    }
    const Bytes bytes = storetest::binaryOf(storetest::dict({{"$archiver", storetest::str("NSKeyedArchiver")},
                                                            {"$version", plist_new_uint(100000)},
                                                            {"$top", storetest::dict({{"root", storetest::uid(1)}})},
                                                            {"$objects", objects}}));
    // In the 32-byte trailer of a binary property list, the byte 26 from the end holds the width
    // of each offset. Asserting it makes sure the readers below actually meet three-byte offsets.
    ASSERT_EQ(bytes[bytes.size() - 26], 3) << "offsets of three bytes";

    // All three readers accept the three-byte offsets. The view's decoding of the list equals the
    // 3000 texts in order, as the whole decoder's does.
    const auto read = readings(bytes);
    ASSERT_TRUE(read.whole);
    ASSERT_TRUE(read.versions);
    ASSERT_TRUE(read.view);
    EXPECT_EQ(*read.whole->field("consult"), texts);
    EXPECT_EQ(plainFields(*read.versions), (std::vector<std::pair<std::string, json>>{{"consultVersion", "5"}}));
    EXPECT_EQ(read.view->decode(*read.view->field("consult")), texts);
}

// Every field, every entry of a list and every member of an entry, read where it stands, is
// what the whole decoder decodes: all kinds of values, entries sharing their keys, a
// dictionary naming a key twice (the last one counts), mutable classes and sets.
TEST(KeyedArchiveView, ReadsEveryValueAsTheWholeDecoderDecodesIt) {
    // One record with a value of each kind: an integer below the 32-bit range, an unsigned one
    // above the signed 32-bit range, a real, false, null, bytes, and non-ASCII text with a
    // character outside the basic plane. It also holds nested lists and dictionaries, with an
    // empty one among them.
    ns::ArchivedObject everyKind{"StartPage", {}};
    everyKind.set("negative", -5'000'000'000);
    everyKind.set("large", 4'000'000'000u);
    everyKind.set("ratio", 0.25);
    everyKind.set("flag", false);
    everyKind.set("nothing", nullptr);
    everyKind.set("bytes", json::binary({0, 1, 254, 255}));
    everyKind.set("chinese", "公告版本 🔧");
    everyKind.set("nested", {{"list", {1, "two", {{"three", 3.5}}, nullptr, true}}, {"empty", json::object()}});
    // The entry's keys are object 7 twice and an inline "other", pointing to object 3 ("2"),
    // object 8 ("7") and object 0 (the null marker). The class pushed as object 10 is a mutable
    // dictionary.
    const Bytes twiceNamed = handMade([](HandMade& made) {
        auto& p = made.plist;
        made.objects[5] = p.dict({{p.ascii("NS.keys"), p.array({p.uid(7), p.uid(7), p.ascii("other")})},
                                  {p.ascii("NS.objects"), p.array({p.uid(3), p.uid(8), p.uid(0)})},
                                  {p.ascii("$class"), p.uid(10)}});
        made.objects.push_back(made.classEntry("NSMutableDictionary"));
    });
    const std::pair<const char*, Bytes> records[] = {
        {"every kind", ns::KeyedArchiver::archivedData(everyKind)},
        {"start-up fixture", ns::KeyedArchiver::archivedData(storetest::startupRecord())},
        {"a key named twice", twiceNamed},
    };
    for (const auto& [name, bytes] : records) {
        SCOPED_TRACE(name);
        const auto whole = ns::KeyedArchiver::unarchiveObjectWithData(bytes);
        const auto view = ns::KeyedArchiveView::open(bytes);
        ASSERT_TRUE(whole);
        ASSERT_TRUE(view);
        // Besides each field, a name the record lacks must give no field. text() must give a
        // string only for a field whose whole value is a string.
        EXPECT_EQ(view->className(), whole->className);
        EXPECT_FALSE(view->field("missing"));
        for (const auto& [key, value] : whole->fields) {
            SCOPED_TRACE(key);
            const auto field = view->field(key);
            ASSERT_TRUE(field);
            EXPECT_EQ(view->decode(*field), *value);
            EXPECT_EQ(view->text(*field), value->is_string() ? std::optional(value->get<std::string>())
                                                             : std::nullopt);
            if (!value->is_array()) continue;
            // For a list field, the count and every element read in place must match the whole
            // decoder. So must each dictionary entry's members, and a missing member must give
            // nothing.
            ASSERT_EQ(view->count(*field), value->size());
            for (size_t i = 0; i < value->size(); ++i) {
                const auto entry = view->element(*field, i);
                ASSERT_TRUE(entry);
                EXPECT_EQ(view->decode(*entry), (*value)[i]);
                if (!(*value)[i].is_object()) continue;
                for (const auto& [member, expected] : (*value)[i].items()) {
                    const auto read = view->member(*entry, member);
                    ASSERT_TRUE(read) << member;
                    EXPECT_EQ(view->decode(*read), expected) << member;
                }
                EXPECT_FALSE(view->member(*entry, "missing"));
            }
        }
    }
    // The duplicated key resolves to the later value "7", not "2", and the null reference reads as
    // null.
    const auto view = ns::KeyedArchiveView::open(twiceNamed);
    EXPECT_EQ(view->decode(*view->field("consult")), json::array({{{"carousel_id", "7"}, {"other", nullptr}}}));
}

// Every opening of a file checks the bytes it reads: one whose bytes changed where it stands is
// refused, however soon after a sound one was opened.
TEST(KeyedArchiveView, ChecksAFileAgainOnceItsBytesChanged) {
    test::Environment environment;
    const auto path = ns::Sandbox::documents() / "record.txt";
    // Truncates before writing, so each store leaves exactly the given bytes in the file.
    const auto store = [&path](const Bytes& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const Bytes sound = handMade();
    // The entry's text "7" becomes a real of one byte, where it stands.
    Bytes spoiled = sound;
    const std::string text = "\x51" "7";
    const auto at = std::search(spoiled.begin(), spoiled.end(), text.begin(), text.end());
    ASSERT_NE(at, spoiled.end());
    *at = 0x20;
    // Three rounds alternate sound and spoiled contents at one path. Two openings of the sound
    // file succeed in a row, and the opening right after the rewrite must refuse, as must the
    // scalar reader even when asked for no field.
    for (int round = 0; round < 3; ++round) {
        store(sound);
        EXPECT_TRUE(ns::KeyedArchiveView::openFile(path));
        EXPECT_TRUE(ns::KeyedArchiveView::openFile(path));
        store(spoiled);
        EXPECT_FALSE(ns::KeyedArchiveView::openFile(path));
        EXPECT_EQ(ns::KeyedArchiver::scalarFieldsWithFile(path, {}), std::nullopt);
    }
}

// A start-up record of a long list, as our writer writes it: many pages of a file.
Bytes longRecord() {
    // Replaces "consult" with 2000 entries of two members each, so the archive runs past three
    // pages of 4096 bytes, which the truncations below cut into.
    auto record = storetest::startupRecord();
    json list = json::array();
    for (int i = 0; i < 2'000; ++i)
        list.push_back({{"carousel_id", std::to_string(i)}, {"carousel_url", "http://img/" + std::to_string(i)}});
    record.set("consult", std::move(list));
    return ns::KeyedArchiver::archivedData(record);
}

// A file is outside input: another program may truncate it, or change it where it stands
// after it was checked. A view opened before reads on the bytes it checked, whole, and a new
// opening checks what the file holds now (none of these is a record any more).
TEST(KeyedArchiveView, ReadsTheBytesItCheckedWhateverBecomesOfTheFileAfter) {
    test::Environment environment;
    const auto path = ns::Sandbox::documents() / "record.txt";
    // The three records differ only in the reference consultHolding puts in the list. Asserting
    // equal sizes means overwriteInPlace replaces every byte and leaves no tail of the sound
    // record. 60 lies past the objects, which run 0 to 9.
    const Bytes sound = handMade(storetest::consultHolding(5));
    const Bytes holdsItself = handMade(storetest::consultHolding(4));
    const Bytes pastTheEnd = handMade(storetest::consultHolding(60));
    ASSERT_EQ(holdsItself.size(), sound.size());
    ASSERT_EQ(pastTheEnd.size(), sound.size());
    const Bytes longOne = longRecord();
    ASSERT_GT(longOne.size(), 3 * 4096u);
    // Each case names the record the file starts with and the change made after the view is
    // opened. `record` refers to the buffers above, which outlive the loop.
    struct Case {
        const char* name;
        const Bytes& record;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"truncated to nothing", longOne, [&] { std::filesystem::resize_file(path, 0); }},
        {"truncated to 4 KiB", longOne, [&] { std::filesystem::resize_file(path, 4096); }},
        {"truncated to half", longOne, [&] { std::filesystem::resize_file(path, longOne.size() / 2); }},
        {"a list made to hold itself", sound, [&] { overwriteInPlace(path, holdsItself); }},
        {"an entry made to point past the objects", sound, [&] { overwriteInPlace(path, pastTheEnd); }},
    };
    const std::string_view versions[] = {"consultVersion"};
    // Each case starts from a fresh file holding the record and opens a view on it. It also
    // decodes the same bytes from memory as the reference, before the file changes.
    for (const auto& [name, record, change] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
        const auto view = ns::KeyedArchiveView::openFile(path);
        ASSERT_TRUE(view);
        const auto whole = ns::KeyedArchiver::unarchiveObjectWithData(record);
        ASSERT_TRUE(whole);

        change();

        // After the change, the open view still reads the field and the versions the reference
        // decoded. Each new opening of the file must refuse what it holds now: the view, the
        // scalar reader and the whole decoder alike.
        EXPECT_EQ(view->decode(*view->field("consult")), *whole->field("consult"));
        EXPECT_EQ(plainFields(view->scalarFields(versions)),
                  (std::vector<std::pair<std::string, json>>{{"consultVersion", *whole->field("consultVersion")}}));
        EXPECT_FALSE(ns::KeyedArchiveView::openFile(path));
        EXPECT_EQ(ns::KeyedArchiver::scalarFieldsWithFile(path, versions), std::nullopt);
        EXPECT_EQ(ns::KeyedArchiver::unarchiveObjectWithFile(path), std::nullopt);
    }
}

}  // namespace

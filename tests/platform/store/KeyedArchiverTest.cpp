/*
 * Tests ns::KeyedArchiver by writing records to files in the sandbox documents folder or to byte
 * buffers, reading them back and comparing them field by field in order. Records come from the
 * storetest fixtures or are built with set(). The fixture class clears the write-failure hook
 * after every test, so a cut injected by one test cannot reach the next. Other tests parse the
 * bytes with libplist to check the keyed-archive node graph, run plistutil on a written file,
 * inject interrupted writes, and check file modes and missing folders.
 */
#include "platform/store/KeyedArchiver.h"

#include "platform/foundation/Sandbox.h"
#include "tests/platform/store/ArchiveFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

using nlohmann::json;
using storetest::sessionRecord;
using storetest::startupRecord;

class KeyedArchiverTest : public test::EnvironmentTest {
  protected:
    // Clearing the hook here also covers tests that stop early on a failed ASSERT and so never
    // reach their own reset.
    void TearDown() override { ns::KeyedArchiver::failWritesAfterBytesForTesting(std::nullopt); }

    // The tests use fixed file names in the documents folder, so a later read finds exactly what
    // an earlier write in the same test produced.
    static fs::path sessionPath() { return ns::Sandbox::documents() / "userName.txt"; }
    static fs::path startupPath() { return ns::Sandbox::documents() / "straPage.txt"; }

    // Lists entries by file name only. The interrupted-write test compares this list with a single
    // name, so any partial or temporary file left beside the archive shows up as an extra entry.
    static std::vector<std::string> filesInDocuments() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(ns::Sandbox::documents())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

// Fields are compared position by position, so the same keys and values coming back in another
// order still fail. The ASSERT on the size stops before indexing past the shorter list. Field
// values are dereferenced, so the JSON values themselves are compared.
void expectSameRecord(const ns::ArchivedObject& actual, const ns::ArchivedObject& expected) {
    EXPECT_EQ(actual.className, expected.className);
    ASSERT_EQ(actual.fields.size(), expected.fields.size());
    for (size_t i = 0; i < expected.fields.size(); ++i) {
        EXPECT_EQ(actual.fields[i].first, expected.fields[i].first) << "field " << i;
        EXPECT_EQ(*actual.fields[i].second, *expected.fields[i].second) << expected.fields[i].first;
    }
}

TEST_F(KeyedArchiverTest, RecordsReadBackWithFieldsInOrderAndServerEntriesWhole) {
    const std::pair<ns::ArchivedObject, fs::path> cases[] = {
        {sessionRecord(), sessionPath()},
        {startupRecord(), startupPath()},
    };
    // Each fixture goes to its own path and is read back from disk rather than from memory.
    for (const auto& [record, path] : cases) {
        ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(record, path));
        const auto read = ns::KeyedArchiver::unarchiveObjectWithFile(path);
        ASSERT_TRUE(read) << record.className;
        expectSameRecord(*read, record);
    }
}

// Three states must stay distinct: a key never set reads back as nullptr, a key set to an empty
// string is present and empty, and a key set to JSON null is present as a null value rather than
// dropped.
TEST_F(KeyedArchiverTest, AbsentFieldsStayAbsentWhileEmptyAndNullOnesArePresent) {
    ns::ArchivedObject record{"UserInfo", {}};
    record.set("user_name", "13800138000");
    record.set("nick_name", "");
    record.set("header_img", nullptr);

    const auto read =
        ns::KeyedArchiver::unarchiveObjectWithData(ns::KeyedArchiver::archivedData(record));

    ASSERT_TRUE(read);
    EXPECT_EQ(read->field("token"), nullptr);
    ASSERT_NE(read->field("nick_name"), nullptr);
    EXPECT_EQ(*read->field("nick_name"), "");
    ASSERT_NE(read->field("header_img"), nullptr);
    EXPECT_TRUE(read->field("header_img")->is_null());
}

// Only the notice section is set; the loop checks that none of the other section keys is filled in
// with a default on the way back.
TEST_F(KeyedArchiverTest, OnlyTheSectionsThatWereSetComeBack) {
    ns::ArchivedObject record{"StartPage", {}};
    record.set("noticeVersion", "4");
    record.set("notice", json::array({{{"notice_id", "9"}, {"notice_title", "公告"}}}));
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(record, startupPath()));

    const auto read = ns::KeyedArchiver::unarchiveObjectWithFile(startupPath());

    ASSERT_TRUE(read);
    expectSameRecord(*read, record);
    for (const char* key :
         {"consultVersion", "consult", "indexVersion", "index", "college", "collegeVersion"}) {
        EXPECT_EQ(read->field(key), nullptr) << key;
    }
}

TEST_F(KeyedArchiverTest, EditingOneFieldKeepsTheOthersAndTheirOrder) {
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(sessionRecord(), sessionPath(),
                                                     ns::FileProtection::OwnerOnly));
    auto record = ns::KeyedArchiver::unarchiveObjectWithFile(sessionPath());
    ASSERT_TRUE(record);
    // set() on an existing key must replace the value in place, keeping the field at its position.
    record->set("nick_name", "小明");
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(*record, sessionPath(),
                                                     ns::FileProtection::OwnerOnly));

    auto expected = sessionRecord();
    // Relies on nick_name being the third field of the session fixture.
    expected.fields[2].second = nlohmann::json("小明");
    const auto read = ns::KeyedArchiver::unarchiveObjectWithFile(sessionPath());
    ASSERT_TRUE(read);
    expectSameRecord(*read, expected);
}

// The layout other tools expect from the platform's archiver, checked node by node.
TEST_F(KeyedArchiverTest, WritesThePlatformKeyedArchiveLayout) {
    ns::ArchivedObject record{"StartPage", {}};
    record.set("indexVersion", "2");
    // The array mixes a dictionary with a JSON null, so the graph holds both an NSDictionary and
    // an NSNull member.
    record.set("index", json::array({{{"index_id", "1"}}, nullptr}));
    const auto bytes = ns::KeyedArchiver::archivedData(record);

    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    plist_t parsed = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &parsed);
    // The guard frees the parsed tree on every exit, including the early returns of the ASSERTs
    // below.
    std::unique_ptr<void, void (*)(plist_t)> guard(parsed, plist_free);
    ASSERT_NE(parsed, nullptr);

    // Copies the string out and frees libplist's buffer. If no string is returned, value stays
    // null and the result is empty.
    const auto text = [](plist_t node) {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        std::string result = value ? value : "";
        free(value);
        return result;
    };
    // Values in a keyed archive are UID references. Each is an index into $objects, so every
    // lookup below goes through object().
    const auto uid = [](plist_t node) {
        EXPECT_EQ(plist_get_node_type(node), PLIST_UID);
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return value;
    };
    plist_t objects = plist_dict_get_item(parsed, "$objects");
    const auto object = [&](uint64_t n) { return plist_array_get_item(objects, n); };
    // Follows the $class UID to the class entry and renders its name plus the first two names of
    // $classes. For the root this gives "StartPage < StartPage < NSObject".
    const auto classOf = [&](plist_t node) {
        plist_t entry = object(uid(plist_dict_get_item(node, "$class")));
        plist_t chain = plist_dict_get_item(entry, "$classes");
        return text(plist_dict_get_item(entry, "$classname")) + " < " +
               text(plist_array_get_item(chain, 0)) + " < " + text(plist_array_get_item(chain, 1));
    };

    EXPECT_EQ(text(plist_dict_get_item(parsed, "$archiver")), "NSKeyedArchiver");
    uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(parsed, "$version"), &version);
    EXPECT_EQ(version, 100000u);
    // Slot 0 holds the "$null" placeholder, and $top.root points at slot 1, where the root object
    // sits.
    EXPECT_EQ(text(object(0)), "$null");
    EXPECT_EQ(uid(plist_access_path(parsed, 2, "$top", "root")), 1u);

    plist_t root = object(1);
    EXPECT_EQ(classOf(root), "StartPage < StartPage < NSObject");
    // Even a plain string is stored as its own $objects entry, reached through a second UID hop.
    EXPECT_EQ(text(object(uid(plist_dict_get_item(root, "indexVersion")))), "2");

    plist_t list = object(uid(plist_dict_get_item(root, "index")));
    EXPECT_EQ(classOf(list), "NSArray < NSArray < NSObject");
    plist_t members = plist_dict_get_item(list, "NS.objects");
    // The JSON null element is kept as an NSNull member rather than dropped, so the array has two
    // entries.
    ASSERT_EQ(plist_array_get_size(members), 2u);

    plist_t entry = object(uid(plist_array_get_item(members, 0)));
    EXPECT_EQ(classOf(entry), "NSDictionary < NSDictionary < NSObject");
    // Dictionaries keep parallel NS.keys and NS.objects arrays of UIDs. Index 0 of each pairs key
    // "index_id" with value "1".
    EXPECT_EQ(text(object(uid(plist_array_get_item(plist_dict_get_item(entry, "NS.keys"), 0)))),
              "index_id");
    EXPECT_EQ(text(object(uid(plist_array_get_item(plist_dict_get_item(entry, "NS.objects"), 0)))),
              "1");
    EXPECT_EQ(classOf(object(uid(plist_array_get_item(members, 1)))), "NSNull < NSNull < NSObject");
}

TEST_F(KeyedArchiverTest, PlistutilPrintsWhatIsWritten) {
    if (!fs::exists("/usr/bin/plistutil")) GTEST_SKIP() << "plistutil is not installed";
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(startupRecord(), startupPath()));

    // The path is single-quoted for the shell. 2>&1 sends plistutil's errors into the captured
    // output, which the failure messages print.
    const std::string command = "/usr/bin/plistutil -i '" + startupPath().string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[4096];
    // Reads until fread returns 0, appending only the bytes actually read in each chunk.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, n);
    // Releasing ownership stops the deleter from closing the pipe a second time. pclose's return
    // value is the exit status checked next.
    const int status = pclose(pipe.release());

    EXPECT_EQ(status, 0) << output;
    // The expected text includes a CF$UID key and non-ASCII fixture strings, which plistutil must
    // print as readable XML.
    for (const char* expected : {"<string>NSKeyedArchiver</string>", "<string>StartPage</string>",
                                 "<key>CF$UID</key>", "<string>系统维护通知 🔧</string>",
                                 "<string>carousel_url</string>", "<key>NS.keys</key>"}) {
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    }
}

TEST_F(KeyedArchiverTest, AnInterruptedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(sessionRecord(), sessionPath()));
    auto changed = sessionRecord();
    changed.set("token", "replacement-token");

    // Each cut makes the write fail after that many bytes, starting with a cut before the first
    // byte. After every failure, the old file must still decode to the original record, and the
    // folder must hold only userName.txt.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{40}, size_t{200}}) {
        ns::KeyedArchiver::failWritesAfterBytesForTesting(cut);
        EXPECT_FALSE(ns::KeyedArchiver::archiveRootObject(changed, sessionPath())) << cut;

        const auto read = ns::KeyedArchiver::unarchiveObjectWithFile(sessionPath());
        ASSERT_TRUE(read) << cut;
        expectSameRecord(*read, sessionRecord());
        EXPECT_EQ(filesInDocuments(), std::vector<std::string>{"userName.txt"}) << cut;
    }

    // With the hook cleared, the same write succeeds, so the earlier failures came from the
    // injected cuts and not from the record.
    ns::KeyedArchiver::failWritesAfterBytesForTesting(std::nullopt);
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(changed, sessionPath()));
    EXPECT_EQ(*ns::KeyedArchiver::unarchiveObjectWithFile(sessionPath())->field("token"),
              "replacement-token");
}

TEST_F(KeyedArchiverTest, OwnerOnlyFilesAreMode0600EvenWhenReplacingAnOpenerFile) {
    // umask 022 fixes the default create mode. A file created with mode 0666 then ends up 0644.
    const mode_t previousMask = umask(022);
    const auto modeOf = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0);
        return info.st_mode & 0777;
    };

    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(sessionRecord(), sessionPath()));
    EXPECT_EQ(modeOf(sessionPath()), 0644u);

    // Rewriting over the existing 0644 file with OwnerOnly must narrow the mode to 0600, so the
    // mode cannot simply be carried over from the replaced file.
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(sessionRecord(), sessionPath(),
                                                     ns::FileProtection::OwnerOnly));
    EXPECT_EQ(modeOf(sessionPath()), 0600u);
    // The narrowed file must still be readable by its owner.
    EXPECT_TRUE(ns::KeyedArchiver::unarchiveObjectWithFile(sessionPath()));
    umask(previousMask);
}

// The archiver does not create parent directories. The write fails, and the folder must still be
// absent afterwards.
TEST_F(KeyedArchiverTest, WritingIntoAMissingFolderFailsWithoutCreatingIt) {
    const fs::path path = ns::Sandbox::documents() / "missing" / "userName.txt";
    EXPECT_FALSE(ns::KeyedArchiver::archiveRootObject(sessionRecord(), path));
    EXPECT_FALSE(fs::exists(path.parent_path()));
}

}  // namespace

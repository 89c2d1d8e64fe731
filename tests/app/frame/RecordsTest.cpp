// The two stored records, password hashing and the copy-proof field.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/AppDelegate.h"
#include "app/frame/Md5.h"
#include "app/frame/NoCopyTextField.h"
#include "app/frame/StartPage.h"
#include "app/frame/UserInfo.h"
#include "platform/core/BackgroundPool.h"
#include "platform/core/RunLoop.h"
#include "platform/core/testing/ScopedStandIn.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/Sandbox.h"
#include "platform/store/KeyedArchiver.h"
#include "platform/ui/Application.h"
#include "tests/app/frame/FrameTestSupport.h"
#include "tests/platform/store/HandMadeArchive.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using nlohmann::json;

using Records = test::EnvironmentTest;

TEST_F(Records, SessionRoundTripsWithAnAbsentTokenAndIsReadableByItsOwnerOnly) {
    UserInfo info;
    info.user_name = "13800000000";
    info.nick_name = "";
    info.header_img = "http://img/1.png";
    ASSERT_TRUE(UserInfo::write(info));

    EXPECT_EQ(UserInfo::path(), ns::Sandbox::documents() / "userName.txt");
    struct stat status {};
    ASSERT_EQ(::stat(UserInfo::path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    auto read = UserInfo::read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->user_name, "13800000000");
    EXPECT_EQ(read->token, std::nullopt);
    EXPECT_EQ(read->nick_name, "");  // empty is kept apart from absent
    EXPECT_EQ(read->header_img, "http://img/1.png");
    EXPECT_EQ(UserInfo::storedToken(), "");
}

TEST_F(Records, StartPageWithOnlyTheNoticeSectionKeepsItsEntriesWhole) {
    StartPage page;
    page.noticeVersion = "12";
    page.notice = json::array(
        {{{"notice_title", "通知"}, {"notice_id", 3}, {"more", {{"a", json::array({1, 2})}}}}});
    ASSERT_TRUE(StartPage::write(page));

    auto read = StartPage::read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->noticeVersion, json("12"));
    EXPECT_EQ(read->notice, page.notice);
    for (const auto& section : StartPage::sections()) {
        if (std::string(section.listKey) == "notice") continue;
        EXPECT_FALSE((*read).*(section.list)) << section.listKey;
        EXPECT_FALSE((*read).*(section.version)) << section.versionKey;
    }
}

// The screens read the lists they show where they stand in the file: texts, first entries and
// whole lists come out as from the record read whole, whatever the entries hold.
TEST_F(Records, ListsReadWhereTheyStandInTheFileAreThoseOfTheWholeRecord) {
    StartPage page;
    page.consultVersion = "3";
    page.consult = json::array({{{"carousel_url", "a.png"}, {"carousel_id", 1}},
                                "an entry that is no object",
                                nullptr,
                                json::array({"carousel_url"}),
                                {{"carousel_url", 2.5}, {"carousel_id", true}},
                                {{"carousel_url", {{"nested", "x"}}}, {"carousel_id", nullptr}},
                                {{"other", "y"}},
                                {{"carousel_url", "公告 🔧"}, {"carousel_id", -7}}});
    page.index = "a list that is no list";
    page.notice = json::array();
    page.college = json::array({"no object first", {{"college_url", "k.png"}}});
    ASSERT_TRUE(StartPage::write(page));
    const auto whole = StartPage::read();
    auto inPlace = StartPage::readInPlace();
    ASSERT_TRUE(whole);
    ASSERT_TRUE(inPlace);
    const StartPage::Stored fromRecord(*whole);
    const StartPage::Stored fromFile(std::move(*inPlace));

    EXPECT_EQ(fromFile.entryTexts(&StartPage::consult, "carousel_url"),
              (std::vector<std::string>{"a.png", "", "", "", "2.5", "", "", "公告 🔧"}));
    EXPECT_EQ(fromFile.entryTexts(&StartPage::consult, "carousel_id"),
              (std::vector<std::string>{"1", "", "", "", "1", "", "", "-7"}));
    const std::pair<ns::JsonBox StartPage::*, const char*> reads[] = {
        {&StartPage::consult, "carousel_url"}, {&StartPage::consult, "carousel_id"},
        {&StartPage::consult, "missing"},      {&StartPage::index, "index_url"},
        {&StartPage::notice, "notice_title"},  {&StartPage::college, "college_url"},
    };
    for (const auto& [list, key] : reads) {
        SCOPED_TRACE(key);
        EXPECT_EQ(fromFile.entryTexts(list, key), fromRecord.entryTexts(list, key));
        EXPECT_EQ(fromFile.firstEntryText(list, key), fromRecord.firstEntryText(list, key));
        EXPECT_EQ(fromFile.list(list), fromRecord.list(list));
    }
    EXPECT_EQ(fromFile.list(&StartPage::consult), *page.consult);
    EXPECT_EQ(fromFile.list(&StartPage::index), json::array());
    EXPECT_EQ(StartPage::Stored().entryTexts(&StartPage::consult, "carousel_url"),
              std::vector<std::string>());
}

// Long lists, so that a write in the background is still under way when the next step comes.
StartPage longPage(const std::string& version) {
    StartPage page;
    page.consultVersion = json(version);
    json list = json::array();
    for (int i = 0; i < 20'000; ++i)
        list.push_back({{"consult_id", std::to_string(i)}, {"title", version + "-" + std::to_string(i)}});
    page.consult = std::move(list);
    return page;
}

// A write handed to the background is never overtaken: a read waits for it, a later write,
// in the background or not, lands after it, and the app's end waits for it.
TEST_F(Records, AWriteInTheBackgroundIsSeenByTheNextReadAndOvertakenByNoLaterWrite) {
    const StartPage first = longPage("1");
    StartPage::writeInBackground(first);
    auto read = StartPage::read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->consultVersion, json("1"));
    EXPECT_EQ(read->consult, first.consult);

    StartPage::writeInBackground(longPage("2"));
    StartPage small;
    small.consultVersion = "3";
    ASSERT_TRUE(StartPage::write(small));
    read = StartPage::read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->consultVersion, json("3"));

    {
        // Two threads, both free: a short record would be written first, were it not for its
        // turn.
        ns::testing::ScopedStandIn<ns::BackgroundPool> pool(std::make_unique<ns::BackgroundPool>(2));
        StartPage::writeInBackground(longPage("5"));
        StartPage::writeInBackground(small);
        read = StartPage::read();
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(read->consultVersion, json("3"));

    StartPage::writeInBackground(longPage("4"));
    AppDelegate delegate;
    delegate.applicationWillTerminate(ui::Application::shared());
    // Straight from the file: reading through the record would wait by itself.
    const auto archive = ns::KeyedArchiver::unarchiveObjectWithFile(StartPage::path());
    ASSERT_TRUE(archive);
    const json* version = archive->field("consultVersion");
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, json("4"));
}

// Screens that ask for the record while a write is under way see what that write stores, never
// the record before it, and each is answered once.
TEST_F(Records, ReadsAskedForWhileAWriteIsUnderWayTakeTheRecordItWrites) {
    ASSERT_TRUE(StartPage::write(longPage("1")));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    StartPage::writeInBackground(longPage("2"), [released](StartPage&, std::optional<StartPage>) {
        released.wait();
        return true;
    });
    std::vector<std::optional<std::string>> seen;
    for (int screen = 0; screen < 2; ++screen) {
        StartPage::readInBackground<std::optional<std::string>>(
            [](const StartPage::Stored& record) {
                return record.firstEntryText(&StartPage::consult, "title");
            },
            [&seen](std::optional<std::string>& title) { seen.push_back(title); });
    }
    // The reads are asked for once this pass of the main loop is over, with the write held.
    ns::RunLoop::main().runPending();
    release.set_value();
    ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return seen.size() == 2; }, 10));
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"2-0", "2-0"}));
    StartPage::waitForBackgroundWrites();
}

// A record file that exists but cannot be read as one is no record.
struct CorruptCase {
    const char* name;
    std::string bytes;

    friend void PrintTo(const CorruptCase& param, std::ostream* out) { *out << param.name; }
};

class CorruptRecord : public Records, public testing::WithParamInterface<CorruptCase> {};

// It is left as it is, a keyed archive of another class included: the next write replaces it.
TEST_P(CorruptRecord, ReadsAsNoRecordAndIsLeftAsItIs) {
    const auto& param = GetParam();
    for (const auto& path : {UserInfo::path(), StartPage::path()}) {
        std::ofstream(path, std::ios::binary) << param.bytes;
    }
    EXPECT_FALSE(UserInfo::read());
    EXPECT_FALSE(StartPage::read());
    EXPECT_FALSE(StartPage::readVersions());
    EXPECT_FALSE(StartPage::readInPlace());
    EXPECT_EQ(UserInfo::storedToken(), "");
    for (const auto& path : {UserInfo::path(), StartPage::path()}) {
        EXPECT_EQ(ns::readRegularFile(path), param.bytes) << path;
    }
}

std::string archiveOfAnotherClass() {
    auto bytes = ns::KeyedArchiver::archivedData({"SomethingElse", {{"token", nlohmann::json("x")}}});
    return std::string(bytes.begin(), bytes.end());
}

std::string truncatedArchive() {
    UserInfo info;
    info.token = "abcdef";
    auto bytes = ns::KeyedArchiver::archivedData(info.encodeWithCoder());
    return std::string(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptRecord,
    testing::Values(CorruptCase{"Empty", ""}, CorruptCase{"Text", "user_name=1"},
                    CorruptCase{"Json", "{\"token\":\"x\"}"},
                    CorruptCase{"XmlPropertyList", ns::PropertyList::encodeXml({{"token", "x"}})},
                    CorruptCase{"Truncated", truncatedArchive()},
                    CorruptCase{"AnotherClass", archiveOfAnotherClass()}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program may truncate the start-up record, or change it where it stands, while the
// screens hold it. What they hold reads on as it was checked, whole; the reads that come after
// find the record as it was checked, or none: never a crash, never bytes unchecked.
TEST_F(Records, ARecordTruncatedWhileTheScreensHoldItReadsWholeOrNotAtAll) {
    StartPage page;
    page.consultVersion = "5";
    page.consult = json::array();
    for (int i = 0; i < 500; ++i)
        page.consult->push_back({{"consult_id", i}, {"title", "标题 " + std::to_string(i)}});
    for (const uintmax_t size : {uintmax_t{0}, uintmax_t{4096}, uintmax_t{12'000}}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(StartPage::write(page));
        ASSERT_GT(std::filesystem::file_size(StartPage::path()), 3 * 4096u);
        ASSERT_EQ(StartPage::readVersions()->consultVersion, json("5"));
        auto inPlace = StartPage::readInPlace();
        ASSERT_TRUE(inPlace);
        const StartPage::Stored held(std::move(*inPlace));

        std::filesystem::resize_file(StartPage::path(), size);

        const auto titles = held.entryTexts(&StartPage::consult, "title");
        ASSERT_EQ(titles.size(), 500u);
        EXPECT_EQ(titles[499], "标题 499");
        EXPECT_EQ(held.list(&StartPage::consult), *page.consult);
        // A record cut short is none: no reader finds it.
        EXPECT_FALSE(StartPage::readVersions());
        EXPECT_FALSE(StartPage::readInPlace());
        EXPECT_FALSE(StartPage::read());
    }
}

TEST_F(Records, ARecordChangedInPlaceAfterItsCheckReadsAsChecked) {
    const auto sound = storetest::handMade(storetest::consultHolding(5));
    const std::pair<const char*, uint32_t> changes[] = {
        {"the list made to hold itself", 4},
        {"the entry made to point past the objects", 60},
    };
    for (const auto& [name, entry] : changes) {
        SCOPED_TRACE(name);
        const auto spoiled = storetest::handMade(storetest::consultHolding(entry));
        ASSERT_EQ(spoiled.size(), sound.size());
        std::filesystem::remove(StartPage::path());
        std::ofstream(StartPage::path(), std::ios::binary)
            .write(reinterpret_cast<const char*>(sound.data()), static_cast<std::streamsize>(sound.size()));
        ASSERT_EQ(StartPage::readVersions()->consultVersion, json("2"));
        auto inPlace = StartPage::readInPlace();
        ASSERT_TRUE(inPlace);
        const StartPage::Stored held(std::move(*inPlace));

        storetest::overwriteInPlace(StartPage::path(), spoiled);

        EXPECT_EQ(held.list(&StartPage::consult), json::array({{{"carousel_id", "7"}}}));
        EXPECT_EQ(held.entryTexts(&StartPage::consult, "carousel_id"), std::vector<std::string>{"7"});
        // The whole decoder reads the file anew, and its check refuses what it holds now; the
        // screens' readers may still have the bytes checked before, if the change left the
        // file's identity as it was.
        EXPECT_FALSE(StartPage::read());
        if (const auto versions = StartPage::readVersions()) EXPECT_EQ(versions->consultVersion, json("2"));
        if (auto again = StartPage::readInPlace()) {
            EXPECT_EQ(StartPage::Stored(std::move(*again)).list(&StartPage::consult), held.list(&StartPage::consult));
        }
    }
}

TEST(PasswordForm, IsTheLowercaseMd5OfTheLowercaseMd5) {
    struct Case {
        std::string text, single, form;
    };
    const std::vector<Case> cases{
        {"", "d41d8cd98f00b204e9800998ecf8427e", "74be16979710d4c4e7c6647856088456"},
        {"123456", "e10adc3949ba59abbe56e057f20f883e", "14e1b600b1fd579f47433b88e8d85291"},
        {"密码abc", "f47bf2fb76cf064228af8ae8b5568eae", "4e57511a619cdc9d981fe549d3d20b47"},
        // A zero character ends the text.
        {std::string("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72",
         "ec0405c5aef93e771cd80e0db180b88b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Md5().md52(c.text), c.single);
        EXPECT_EQ(Md5().md5(c.text), c.form);
    }
}

TEST(Secrets, NeitherTheTokenNorThePasswordHashesReachTheLog) {
    test::LogCapture log;
    {
        frametest::App app;
        app.server.route(
            "index/index",
            {200, frametest::success(
                      {{"userVersion", 1},
                       {"userinfo", {{"token", "reply-token-42"}, {"user_name", "u"}}}})});
        app.launchAndStart([] {
            UserInfo stored;
            stored.token = "stored-token-17";
            UserInfo::write(stored);
        });
        EXPECT_EQ(Md5().md5("secret-password").size(), 32u);
        ASSERT_EQ(UserInfo::read()->token, "reply-token-42");
        ns::log(UserInfo::read()->description());
    }

    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        for (const auto& secret : std::vector<std::string>{"stored-token-17", "reply-token-42",
                                                           Md5().md52("secret-password"),
                                                           Md5().md5("secret-password")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST(NoCopyTextField, AllowsNoEditMenuActionSoNothingIsCopiedOrPasted) {
    auto field = NoCopyTextField::initWithFrame({0, 0, 200, 40});
    for (const char* action : {"cut", "copy", "paste", "select", "selectAll", "anything"}) {
        EXPECT_FALSE(field->canPerformAction(action)) << action;
    }
    field->userInsertText("新密码1");
    EXPECT_FALSE(field->userPaste("粘贴"));
    EXPECT_EQ(field->text(), "新密码1");
    EXPECT_EQ(field->userCopy(), std::nullopt);
    field->userDeleteBackward();
    EXPECT_EQ(field->text(), "新密码");
}

}  // namespace

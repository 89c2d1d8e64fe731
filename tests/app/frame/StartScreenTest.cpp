// The start screen's synchronisation with the server: what it sends, what it stores and which
// root it shows, for every outcome.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/LoginViewController.h"
#include "app/frame/RootTabBarController.h"
#include "app/frame/StartUpViewController.h"
#include "app/frame/StartPage.h"
#include "app/frame/UserInfo.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertController.h"
#include "tests/app/frame/FrameTestSupport.h"
#include "tests/support/RawPlist.h"

namespace {

using frametest::App;
using frametest::success;
using nlohmann::json;

// Builds a reply's data in which all four sections change at once. Versions mix text and a number
// ("2" but 3), and the index entry carries a nested object, so the tests can check that the app
// stores each value exactly as received rather than converting it.
json fourSections() {
    return {
        {"consultVersion", "2"},
        {"consult", json::array({{{"carousel_url", "c.png"}, {"carousel_id", "7"}}})},
        {"indexVersion", 3},
        {"index",
         json::array({{{"index_url", "i.png"}, {"index_id", "8"}, {"extra", {{"deep", 1}}}}})},
        {"noticeVersion", "4"},
        {"notice", json::array({{{"notice_title", "公告"}, {"notice_id", "9"}}})},
        {"collegeVersion", "5"},
        {"college", json::array({{{"college_url", "k.png"}, {"college_id", "10"}}})},
    };
}

// A record at version "1" in every section, with lists marked "old …", so any section the app
// replaces shows up as a different list. Setting college before its version makes no difference to
// the record.
StartPage storedPage() {
    StartPage page;
    page.consultVersion = "1";
    page.consult = json::array({"old consult"});
    page.indexVersion = "1";
    page.index = json::array({"old index"});
    page.noticeVersion = "1";
    page.notice = json::array({"old notice"});
    page.college = json::array({"old college"});
    page.collegeVersion = "1";
    return page;
}

// A session the tests compare field by field after start-up to prove it was left alone or
// replaced. Its nick_name lets the signed-in case show that fields missing from a reply end up
// absent.
UserInfo storedSession() {
    UserInfo info;
    info.user_name = "13800000000";
    info.token = "stored-token";
    info.nick_name = "老用户";
    return info;
}

// The login screen sits at the root of a navigation stack, so it is looked for there. The tab bar
// is the window's own root.
bool showsLogin(const App& app) {
    return app.stackRootAs<LoginViewController>() != nullptr;
}
bool showsTabBar(const App& app) {
    return app.rootAs<RootTabBarController>() != nullptr;
}

// With no record and no session, every version goes out as 0 and the token as empty text.
TEST(StartScreen, FirstLaunchSendsZeroVersionsAndStoresEverySection) {
    App app;
    app.server.route("index/index", {200, success(fourSections())});
    app.launchAndStart();

    auto requests = app.server.requests("index/index");
    ASSERT_EQ(requests.size(), 1u);
    // The body is compared whole: fields appear sorted by name, and collegeVersion is never sent
    // even though the reply's college section is stored.
    EXPECT_EQ(
        requests[0].body,
        "appid=1&consultVersion=0&indexVersion=0&noticeVersion=0&phone_system=2&route=index/index"
        "&token=&version_code=1");

    auto page = StartPage::read();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->consultVersion, json("2"));
    EXPECT_EQ(page->consult, fourSections()["consult"]);
    EXPECT_EQ(page->indexVersion, json(3));  // kept exactly as received: a number
    EXPECT_EQ(page->index, fourSections()["index"]);
    EXPECT_EQ(page->noticeVersion, json("4"));
    EXPECT_EQ(page->notice, fourSections()["notice"]);
    EXPECT_EQ(page->collegeVersion, json("5"));
    EXPECT_EQ(page->college, fourSections()["college"]);

    // The reply has no userVersion, so no session is written and the login screen is shown.
    EXPECT_FALSE(UserInfo::read());
    EXPECT_TRUE(showsLogin(app));
}

// Puts `bytes` where the start-up record is kept, as they are.
void storeRecordFile(const std::vector<uint8_t>& bytes) {
    // The temporary stream is flushed and closed at the end of the statement, so the whole file is
    // on disk before start-up reads it.
    std::ofstream(StartPage::path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each case's name says what makes its bytes hostile. Either way the reader must report no record:
// the request falls back to version 0 and the successful reply writes a fresh record over the bad
// one.
TEST(StartScreen, AHostileRecordCountsAsNoneAndTheNextStartUpReplacesIt) {
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"a root key in UTF-16 holding U+0000",
         test::keyedArchiveWithKey(std::u16string(u"é\0x", 3))},
        {"shared lists expanding to 2^40 objects", test::expandingPlist(40)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        App app;
        app.server.route("index/index", {200, success(fourSections())});
        // An init-capture is used because a structured binding cannot be named in a lambda capture
        // before C++20. The callback runs before start-up reads the record.
        app.launchAndStart([&bytes = bytes] { storeRecordFile(bytes); });

        auto requests = app.server.requests("index/index");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].form.at("consultVersion"), "0");
        EXPECT_EQ(requests[0].form.at("noticeVersion"), "0");
        auto page = StartPage::read();
        ASSERT_TRUE(page) << "the record was not replaced";
        EXPECT_EQ(page->notice, fourSections()["notice"]);
        EXPECT_TRUE(showsLogin(app));
    }
}

// A record whose versions stand where they should but which the whole reader refuses (a list
// holds an object of a class that has no JSON counterpart). Its versions are not read either:
// the request asks for every section afresh, and a reply that brings them replaces the record.
// A reply that brings none leaves it, and the next launch asks afresh again.
std::vector<uint8_t> recordReadableOnlyForItsVersions() {
    // Hand-built keyed archive whose $objects are indexed by UIDs: 0 is "$null", 1 the root, 2 the
    // text "1" shared by both versions, 3 an object of class entry 4 (NSDate) standing as the
    // consult list, and 5 the StartPage class entry.
    test::RawPlist raw;
    // A class description: its name plus the $classes chain ending at NSObject, in the form the
    // archive format expects.
    const auto classEntry = [&raw](const char* name) {
        return raw.dict({{raw.ascii("$classname"), raw.ascii(name)},
                         {raw.ascii("$classes"), raw.array({raw.ascii(name), raw.ascii("NSObject")})}});
    };
    const auto root = raw.dict({{raw.ascii("consultVersion"), raw.uid(2)},
                                {raw.ascii("consult"), raw.uid(3)},
                                {raw.ascii("noticeVersion"), raw.uid(2)},
                                {raw.ascii("$class"), raw.uid(5)}});
    const auto date = raw.dict({{raw.ascii("$class"), raw.uid(4)}});
    const auto objects = raw.array(
        {raw.ascii("$null"), root, raw.ascii("1"), date, classEntry("NSDate"), classEntry("StartPage")});
    return raw.bytes(raw.dict({{raw.ascii("$archiver"), raw.ascii("NSKeyedArchiver")},
                               {raw.ascii("$top"), raw.dict({{raw.ascii("root"), raw.uid(1)}})},
                               {raw.ascii("$objects"), objects}}));
}

// This runs once with a reply carrying every section and once with an empty data object. The empty
// one shows what survives when nothing gets replaced.
TEST(StartScreen, ARecordTheWholeReaderRefusesGivesNoVersionsEither) {
    for (const json& reply : {fourSections(), json::object()}) {
        SCOPED_TRACE(reply.dump());
        App app;
        app.server.route("index/index", {200, success(reply)});
        app.launchAndStart([] { storeRecordFile(recordReadableOnlyForItsVersions()); });

        auto requests = app.server.requests("index/index");
        ASSERT_EQ(requests.size(), 1u);
        // The record holds "1" for consult and notice, yet each version goes out as 0, because a
        // refused record contributes nothing.
        for (const char* version : {"consultVersion", "indexVersion", "noticeVersion"})
            EXPECT_EQ(requests[0].form.at(version), "0") << version;
        const auto page = StartPage::read();
        const auto next = StartPage::readVersions();  // what the next launch asks with
        // An empty reply writes nothing, so the refused file stays and both the full read and the
        // version-only read still report none.
        if (reply.empty()) {
            EXPECT_FALSE(page);
            EXPECT_FALSE(next);
        } else {
            ASSERT_TRUE(page);
            ASSERT_TRUE(next);
            // sections() pairs each section's list and version members with their reply keys; `.*`
            // picks the member out of the record, so one loop checks all four sections.
            for (const auto& section : StartPage::sections()) {
                EXPECT_EQ((*page).*(section.list), reply[section.listKey]) << section.listKey;
                EXPECT_EQ((*next).*(section.version), reply[section.versionKey]) << section.versionKey;
            }
        }
        EXPECT_TRUE(showsLogin(app));
    }
}

// The stored record is at "1" everywhere. The reply raises only notice, to "2"; the others stay
// equal ("1" or the number 1), so their "new …" lists must be ignored.
TEST(StartScreen, ReplacesOnlyTheSectionWhoseVersionChanged) {
    App app;
    app.server.route("index/index", {200, success({{"consultVersion", "1"},
                                                   {"consult", json::array({"new consult"})},
                                                   {"indexVersion", 1},
                                                   {"index", json::array({"new index"})},
                                                   {"noticeVersion", "2"},
                                                   {"notice", json::array({"new notice"})},
                                                   {"collegeVersion", "1"},
                                                   {"college", json::array({"new college"})}})});
    app.launchAndStart([] {
        StartPage::write(storedPage());
        UserInfo::write(storedSession());
    });

    // The request takes its versions from the record and its token from the stored session.
    auto form = app.server.requests("index/index").at(0).form;
    EXPECT_EQ(form["consultVersion"], "1");
    EXPECT_EQ(form["indexVersion"], "1");
    EXPECT_EQ(form["noticeVersion"], "1");
    EXPECT_EQ(form["token"], "stored-token");
    // College's version is never part of the request, whatever the record holds.
    EXPECT_EQ(form.count("collegeVersion"), 0u);

    StartPage expected = storedPage();
    expected.notice = json::array({"new notice"});
    expected.noticeVersion = "2";
    auto page = StartPage::read();
    ASSERT_TRUE(page);
    // Comparing the encoded fields checks every stored member at once, including the ones no
    // section changed.
    EXPECT_EQ(page->encodeWithCoder().fields, expected.encodeWithCoder().fields);
    // The reply has no userVersion, so the stored session is left exactly as it was.
    EXPECT_EQ(UserInfo::read()->encodeWithCoder().fields, storedSession().encodeWithCoder().fields);
    EXPECT_TRUE(showsLogin(app));
}

// Stored version against the reply's: equal whole numbers leave the section alone.
struct VersionCase {
    const char* name;
    // An empty optional means the notice section was never stored.
    std::optional<json> stored;
    json received;
    bool replaced;

    // Gives gtest the case's name in failure messages instead of a byte dump.
    friend void PrintTo(const VersionCase& param, std::ostream* out) { *out << param.name; }
};

class StartScreenVersions : public testing::TestWithParam<VersionCase> {};

// The reply speaks only of notice, so consult, stored at "6" with "kept", must come through
// untouched in every case.
TEST_P(StartScreenVersions, ComparesVersionsAsWholeNumbers) {
    const auto& param = GetParam();
    App app;
    app.server.route(
        "index/index",
        {200, success({{"noticeVersion", param.received}, {"notice", json::array({"new"})}})});
    app.launchAndStart([&] {
        StartPage page;
        page.consult = json::array({"kept"});
        page.consultVersion = "6";
        // Without a stored version the notice fields keep their defaults, which read back as an
        // empty JsonBox.
        if (param.stored) {
            page.noticeVersion = *param.stored;
            page.notice = json::array({"old"});
        }
        StartPage::write(page);
    });

    EXPECT_TRUE(showsLogin(app));
    auto page = StartPage::read();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->consult, json::array({"kept"}));
    if (param.replaced) {
        EXPECT_EQ(page->notice, json::array({"new"}));
        EXPECT_EQ(page->noticeVersion, param.received);
    } else {
        EXPECT_EQ(page->notice, param.stored ? ns::JsonBox(json::array({"old"})) : ns::JsonBox());
        EXPECT_EQ(page->noticeVersion, param.stored ? ns::JsonBox(*param.stored) : ns::JsonBox());
    }
}

// Versions compare as whole numbers: "3" equals 3, "03" equals "3", a never-stored version counts
// as 0 and so equals "0", and "abc" has no number and also counts as 0. Only 3 against 4 and
// absent against 1 differ. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartScreenVersions,
    testing::Values(VersionCase{"TextThreeAgainstNumberThree", json("3"), json(3), false},
                    VersionCase{"LeadingZeroAgainstText", json("03"), json("3"), false},
                    VersionCase{"NeverStoredAgainstZero", std::nullopt, json("0"), false},
                    VersionCase{"TextWithoutNumberCountsAsZero", json("abc"), json(0), false},
                    VersionCase{"ThreeAgainstFour", json("3"), json("4"), true},
                    VersionCase{"NeverStoredAgainstOne", std::nullopt, json(1), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Sections the reply leaves out keep their stored version and list. A null noticeVersion counts as
// not carried, since the expected record still has notice at "1".
TEST(StartScreen, KeepsASectionWhoseVersionTheReplyDoesNotCarry) {
    App app;
    // Only the college section is spoken of; its list is missing but its version changed.
    app.server.route("index/index",
                     {200, success({{"collegeVersion", "9"}, {"noticeVersion", nullptr}})});
    app.launchAndStart([] { StartPage::write(storedPage()); });

    StartPage expected = storedPage();
    // A changed version with no list in the reply replaces the stored list with an absent one.
    expected.college = std::nullopt;
    expected.collegeVersion = "9";
    auto page = StartPage::read();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->encodeWithCoder().fields, expected.encodeWithCoder().fields);
    EXPECT_TRUE(showsLogin(app));
}

// Counts the times a file of a folder is put in place by a rename, as every record write does.
class RecordWrites {
  public:
    // Non-blocking, so count's read loop ends once the queue is empty instead of waiting.
    // IN_MOVED_TO reports only files renamed into the folder, which is how a record write lands.
    explicit RecordWrites(const std::filesystem::path& folder)
        : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(descriptor_, folder.c_str(), IN_MOVED_TO);
    }
    // Copying is deleted so the descriptor is closed exactly once.
    ~RecordWrites() { close(descriptor_); }
    RecordWrites(const RecordWrites&) = delete;
    RecordWrites& operator=(const RecordWrites&) = delete;

    // The renames onto `name` since the last call (the kernel queued them as they happened).
    int count(const std::string& name) {
        int found = 0;
        // Each event is a header followed by len bytes of padded, NUL-terminated name. The buffer
        // is aligned so the casts below read whole headers.
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        // read returns -1 on an empty non-blocking queue, so everything queued so far is drained
        // in one call.
        while ((got = read(descriptor_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // len is 0 when an event carries no name, so only named events are compared.
                if (event->len > 0 && name == event->name) ++found;
                // Steps over the header plus its name to reach the next event in the same read.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return found;
    }

  private:
    int descriptor_;
};

// However many sections a reply changes, the record is written once for it, with all of them;
// a reply that changes none leaves the file alone.
TEST(StartScreen, WritesTheRecordOncePerReply) {
    struct Case {
        const char* name;
        // The record written before the watch starts; empty means a first launch.
        std::optional<StartPage> stored;
        json reply;
        int writes;
    };
    // Stored versions are all "1". Here consult and college stay at "1", while index (3) and
    // notice ("4") change, so exactly two sections are replaced by one write.
    json twoChanged = fourSections();
    twoChanged["consultVersion"] = "1";
    twoChanged["collegeVersion"] = "1";
    const Case cases[] = {
        {"first launch, four sections", std::nullopt, fourSections(), 1},
        {"two of four changed", storedPage(), twoChanged, 1},
        {"none changed",
         storedPage(),
         {{"consultVersion", "1"}, {"indexVersion", 1}, {"noticeVersion", "1"}, {"collegeVersion", "1"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        app.server.route("index/index", {200, success(c.reply)});
        // Made inside the callback, after the seeding write, so only writes made by start-up are
        // counted.
        std::optional<RecordWrites> writes;
        app.launchAndStart([&] {
            if (c.stored) StartPage::write(*c.stored);
            writes.emplace(StartPage::path().parent_path());
        });
        ASSERT_TRUE(showsLogin(app));
        // Reading waits for the write, which runs off the main loop.
        auto page = StartPage::read();
        // Counted only after the read, which has waited for the write to finish.
        EXPECT_EQ(writes->count(StartPage::path().filename().string()), c.writes);
        ASSERT_TRUE(page);
        for (const auto& section : StartPage::sections()) {
            SCOPED_TRACE(section.listKey);
            // Same rule the app follows: with no stored record every section is new, otherwise a
            // section changed when the whole-number versions differ.
            const bool changed =
                !c.stored || ns::integerValue(c.reply[section.versionKey]) !=
                                 ns::integerValue(*((*c.stored).*(section.version)));
            if (changed) {
                EXPECT_EQ((*page).*(section.list), ns::JsonBox(c.reply[section.listKey]));
            } else {
                EXPECT_EQ((*page).*(section.list), (*c.stored).*(section.list));
            }
        }
    }
}

// appVersion "1" holds start-up behind the notice. Nothing is stored and no root is chosen until
// it is confirmed, and then the held reply is applied in full.
TEST(StartScreen, UpdateNoticeHoldsEverythingUntilConfirmed) {
    App app;
    json data = fourSections();
    data["appVersion"] = "1";
    data["userVersion"] = 1;
    data["userinfo"] = {{"token", "t-1"}, {"user_name", "13911112222"}};
    app.server.route("index/index", {200, success(data)});
    auto& driver = app.launchAndStart();

    auto notice = std::dynamic_pointer_cast<ui::AlertController>(
        driver.window()->topPresentedViewController());
    ASSERT_TRUE(notice);
    // The title is empty text, not absent.
    EXPECT_EQ(notice->title(), std::optional<std::string>(""));
    EXPECT_EQ(notice->message(), std::optional<std::string>("有新的版本,请更新"));
    ASSERT_EQ(notice->actions().size(), 1u);
    EXPECT_EQ(notice->actions()[0].style, ui::AlertActionStyle::Cancel);

    // A minute passes and the notice still holds everything: it does not give way on a timer.
    driver.advance(60);
    EXPECT_TRUE(app.rootAs<StartUpViewController>());
    EXPECT_FALSE(StartPage::read());
    EXPECT_FALSE(UserInfo::read());

    ASSERT_EQ(driver.tapText("确定"), "");
    // Lets the work queued by the tap run before the root and storage are checked.
    driver.runPending();
    EXPECT_TRUE(showsTabBar(app));
    auto page = StartPage::read();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->collegeVersion, json("5"));
    EXPECT_EQ(page->college, fourSections()["college"]);
    ASSERT_TRUE(UserInfo::read());
    EXPECT_EQ(UserInfo::read()->token, "t-1");
}

// Only the text "1" under "appVersion" holds the start-up for the update notice.
struct AppVersionCase {
    const char* name;
    std::optional<json> appVersion;  // none: not in the reply
    bool notice;

    friend void PrintTo(const AppVersionCase& param, std::ostream* out) { *out << param.name; }
};

class StartScreenAppVersion : public testing::TestWithParam<AppVersionCase> {};

TEST_P(StartScreenAppVersion, ShowsTheUpdateNoticeOnlyForTheTextOne) {
    const auto& param = GetParam();
    // The notice section at "4" is what gets stored whenever no update notice holds start-up.
    json data = {{"noticeVersion", "4"}, {"notice", json::array({"new"})}};
    if (param.appVersion) data["appVersion"] = *param.appVersion;
    App app;
    app.server.route("index/index", {200, success(data)});
    auto& driver = app.launchAndStart();

    auto notice = std::dynamic_pointer_cast<ui::AlertController>(
        driver.window()->topPresentedViewController());
    if (param.notice) {
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->message(), std::optional<std::string>("有新的版本,请更新"));
        EXPECT_TRUE(app.rootAs<StartUpViewController>());
        EXPECT_FALSE(StartPage::read());
    } else {
        EXPECT_FALSE(notice);
        EXPECT_TRUE(showsLogin(app));
        ASSERT_TRUE(StartPage::read());
        EXPECT_EQ(StartPage::read()->noticeVersion, json("4"));
    }
}

// Only the text "1" counts. The number 1, true, "01", "2" and a missing key all let start-up go
// on. userVersion, by contrast, also accepts the number 1.
INSTANTIATE_TEST_SUITE_P(Cases, StartScreenAppVersion,
                         testing::Values(AppVersionCase{"TextOne", json("1"), true},
                                         AppVersionCase{"NumberOne", json(1), false},
                                         AppVersionCase{"True", json(true), false},
                                         AppVersionCase{"TextWithLeadingZero", json("01"), false},
                                         AppVersionCase{"TextTwo", json("2"), false},
                                         AppVersionCase{"Absent", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// "userVersion" decides whether the stored session still counts.
struct SessionCase {
    const char* name;
    json data;
    bool signedIn;

    friend void PrintTo(const SessionCase& param, std::ostream* out) { *out << param.name; }
};

class StartScreenSession : public testing::TestWithParam<SessionCase> {};

// When signed in, the reply's userinfo replaces the stored session entirely, so nick_name, absent
// from the reply, ends up absent. Otherwise the stored session stays as it was.
TEST_P(StartScreenSession, SignedInOnlyWhenUserVersionIsOne) {
    const auto& param = GetParam();
    App app;
    app.server.route("index/index", {200, success(param.data)});
    app.launchAndStart([] { UserInfo::write(storedSession()); });

    auto session = UserInfo::read();
    ASSERT_TRUE(session);
    if (param.signedIn) {
        EXPECT_TRUE(showsTabBar(app));
        EXPECT_EQ(session->token, "new-token");
        EXPECT_EQ(session->user_name, "13922223333");
        EXPECT_EQ(session->nick_name, std::nullopt);  // not in the reply: absent
        EXPECT_EQ(session->header_img, "http://img/h.png");
    } else {
        EXPECT_TRUE(showsLogin(app));
        EXPECT_EQ(session->encodeWithCoder().fields, storedSession().encodeWithCoder().fields);
    }
}

const json kUserinfo = {
    {"token", "new-token"}, {"user_name", "13922223333"}, {"header_img", "http://img/h.png"}};

// The number 1 and the text "1" both sign in; a missing key, 2 and "0" leave the user signed out.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartScreenSession,
    testing::Values(SessionCase{"NumberOne", {{"userVersion", 1}, {"userinfo", kUserinfo}}, true},
                    SessionCase{"TextOne", {{"userVersion", "1"}, {"userinfo", kUserinfo}}, true},
                    SessionCase{"Absent", {{"userinfo", kUserinfo}}, false},
                    SessionCase{"Two", {{"userVersion", 2}, {"userinfo", kUserinfo}}, false},
                    SessionCase{"Zero", {{"userVersion", "0"}, {"userinfo", kUserinfo}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every outcome other than a successful reply leads to the login screen, touching nothing and
// showing no message.
struct FailureCase {
    const char* name;
    test::RouteReply reply;
    // When set, start-up sees no network and should send nothing at all.
    bool noNetwork = false;

    friend void PrintTo(const FailureCase& param, std::ostream* out) { *out << param.name; }
};

class StartScreenFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(StartScreenFailure, ShowsLoginAndTouchesNothing) {
    const auto& param = GetParam();
    App app;
    app.server.route("index/index", param.reply);
    // Uses launch, not launchAndStart, so the test can wait for whichever outcome the case
    // produces.
    auto& driver = app.launch([&] {
        StartPage::write(storedPage());
        UserInfo::write(storedSession());
        // Set before start-up so its first reachability check already sees no network.
        if (param.noNetwork)
            net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
    });
    if (param.noNetwork) {
        // Once the record is read, without asking anything.
        ASSERT_TRUE(driver.waitForText("快速注册"));
        EXPECT_TRUE(app.server.requests().empty());
    } else {
        ASSERT_TRUE(driver.waitForRequest("index/index"));
    }
    // Two seconds give any late message box or stored change time to appear before the checks
    // below.
    driver.advance(2);

    EXPECT_TRUE(showsLogin(app));
    EXPECT_EQ(driver.window()->topPresentedViewController(), nullptr);
    EXPECT_EQ(StartPage::read()->encodeWithCoder().fields, storedPage().encodeWithCoder().fields);
    EXPECT_EQ(UserInfo::read()->encodeWithCoder().fields, storedSession().encodeWithCoder().fields);
    // Clears the override so tests that follow see the network again.
    net::Reachability::setOverrideForTesting(net::Reachability::Override::None);
}

// A reply with no status at all: the server closes the connection instead.
test::RouteReply dropped() {
    test::RouteReply reply;
    reply.dropConnection = true;
    return reply;
}

// An accepted start-up reply whose "data" nests lists `levels` deep.
std::string nestedReply(size_t levels) {
    // levels opening brackets then as many closing ones; for example 2 gives "[[]]". The result
    // code and userVersion 1 would otherwise sign in, so only the depth makes the reply
    // unacceptable.
    return R"({"resCode":"0000","data":{"userVersion":1,"userinfo":)" + std::string(levels, '[') +
           std::string(levels, ']') + "}}";
}

// A reply that would sign in and change notice. Paired with status 500 and with no network, it
// shows those outcomes ignore even a good body.
const std::string kSignedIn =
    success({{"userVersion", 1}, {"noticeVersion", "8"}, {"userinfo", kUserinfo}});

INSTANTIATE_TEST_SUITE_P(Cases, StartScreenFailure,
                         testing::Values(FailureCase{"AnotherResultCode",
                                                     {200, frametest::envelope("1001",
                                                                               {{"userVersion", 1}},
                                                                               "系统繁忙")}},
                                         FailureCase{"BodyNotJson", {200, "<html>gateway</html>"}},
                                         FailureCase{"TopLevelNotAnObject", {200, "[\"0000\"]"}},
                                         FailureCase{"Nested8000Deep", {200, nestedReply(8'000)}},
                                         FailureCase{"NestedAMillionDeep",
                                                     {200, nestedReply(1'000'000)}},
                                         FailureCase{"ServerErrorStatus", {500, kSignedIn}},
                                         FailureCase{"ConnectionDropped", dropped()},
                                         FailureCase{"NoNetwork", {200, kSignedIn}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings file of 200,000 nested lists (3 MB) took the app down at every launch: the
// property-list library frees what it read by recursion and ran off the stack. It reads as no
// settings now, signed in (the home list reads when it last refreshed) or not, and the next
// setting written replaces it.
TEST(StartScreen, ASettingsFileNestedTooDeeplyReadsAsNoSettings) {
    // 200,000 opening tags of 7 bytes and 200,000 closing tags of 8 bytes make about 3,000,000
    // bytes of nesting.
    std::string deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (int i = 0; i < 200'000; ++i)
        deep += "<array>";
    for (int i = 0; i < 200'000; ++i)
        deep += "</array>";
    deep += "</plist>\n";
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        App app;
        // Signed in, the reply brings a session with userVersion 1; otherwise it is a success with
        // empty data.
        app.server.route("index/index", {200, signedIn ? kSignedIn : success(json::object())});
        app.launchAndStart([&] {
            // Written where the standard settings are kept, before start-up first reads them.
            std::ofstream(ns::Sandbox::preferences() / "vantoro.plist", std::ios::binary) << deep;
            if (signedIn) UserInfo::write(storedSession());
        });
        app.driver().advance(1);

        EXPECT_TRUE(signedIn ? showsTabBar(app) : showsLogin(app));
        auto& defaults = ns::UserDefaults::standard();
        // The deep file reads as no settings, so the key is absent.
        EXPECT_EQ(defaults.objectForKey("firstStart"), std::nullopt);
        defaults.setObject("firstStart", "1");
        // Reloading from disk proves the new setting replaced the deep file rather than only
        // living in memory.
        defaults.reloadForTesting();
        EXPECT_EQ(defaults.stringForKey("firstStart"), "1");
    }
}

}  // namespace

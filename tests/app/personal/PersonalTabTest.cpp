// The personal tab: the stored profile, its entries, the service call and the cache clean-up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/personal/AccountDetailsVC.h"
#include "app/personal/PersonProfileTableViewCell.h"
#include "app/personal/PersonalViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TabBarController.h"
#include "tests/app/personal/PersonalTestSupport.h"

namespace {

namespace fs = std::filesystem;
using personaltest::PersonalApp;
using personaltest::storedSession;

// Returns the first profile cell the driver finds, or null when none is shown, so that callers can
// assert on it before touching its views.
std::shared_ptr<PersonProfileTableViewCell> profileRow(PersonalApp& app) {
    auto rows = app.driver().findByClass<PersonProfileTableViewCell>();
    return rows.empty() ? nullptr : rows.front();
}

// Makes every missing parent folder first, so a deep path such as nested/deeper/a.bin can be
// written in one call; the temporary stream is flushed and closed at the end of the statement.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(PersonalTab, ShowsTheStoredProfileAndTheHeadImageFromItsAddress) {
    PersonalApp app;
    // The served picture is 40 × 40, which is the width the wait below looks for.
    app.server.route("/head/7.png", personaltest::pngReply(personaltest::pngBytes(
                                        40, 40, {200, 30, 30}, {30, 30, 200})));
    app.open(storedSession("小明", app.server.baseUrl() + "/head/7.png"));

    // expectText gives "" when the text is on screen and a reason otherwise, so each check reads
    // as equal to "".
    EXPECT_EQ(app.driver().expectText("我的"), "");
    EXPECT_EQ(app.driver().expectText("13800138000"), "");
    EXPECT_EQ(app.driver().expectText("昵称 :小明"), "");
    for (const char* entry : {"最新消息", "我的缓存", "设置", "客服电话:4008001234"}) {
        EXPECT_EQ(app.driver().expectText(entry), "") << entry;
    }
    auto row = profileRow(app);
    ASSERT_TRUE(row);
    // A downloaded image carries an empty name, while the placeholder is named "pho_default" (see
    // the next test), and its width must match the 40 served. Only the fetched picture can end the
    // wait, which lasts up to 10.
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [&] {
            auto image = row->profileImage()->image();
            return image && image->name().empty() && image->size().width == 40;
        },
        10));
    EXPECT_DOUBLE_EQ(row->userNameLabel()->font().pointSize, 15);
    EXPECT_DOUBLE_EQ(row->nickName()->font().pointSize, 12);
}

// Each address gets a fresh app, so the image cache and the stored session of one case cannot leak
// into the other: first no address at all, then one the test treats as unreachable.
TEST(PersonalTab, WithoutAnAddressOrAnUnreachableOneThePlaceholderStays) {
    for (const std::optional<std::string>& address :
         {std::optional<std::string>{}, std::optional<std::string>{"http://127.0.0.1:9/none.png"}}) {
        PersonalApp app;
        app.open(storedSession(std::nullopt, address));
        auto row = profileRow(app);
        ASSERT_TRUE(row);
        ASSERT_TRUE(ns::RunLoop::main().waitUntil(
            [] { return ui::ImageCache::shared().downloadCount() == 0; }, 10));
        app.driver().runPending();
        ASSERT_TRUE(row->profileImage()->image());
        EXPECT_EQ(row->profileImage()->image()->name(), "pho_default");
        // A nickname that is absent leaves the label empty, unlike a stored empty one, which shows
        // the prefix (next test).
        EXPECT_EQ(row->nickName()->text(), "");
    }
}

TEST(PersonalTab, AStoredEmptyNicknameShowsItsLabelAlone) {
    PersonalApp app;
    app.open(storedSession(""));
    // Stored as "" rather than left absent, the nickname still gets its "昵称 :" prefix with nothing
    // after it.
    EXPECT_EQ(profileRow(app)->nickName()->text(), "昵称 :");
}

TEST(PersonalTab, TheServiceLineAsksBeforeItDials) {
    PersonalApp app;
    app.open();
    // tapRow returns "" on success, or the reason it could not tap, which the assert prints.
    ASSERT_EQ(app.tapRow("客服电话:4008001234"), "");
    auto prompt = app.shownAlert();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), "4008001234");
    // message() is optional; a prompt with only a title has none.
    EXPECT_FALSE(prompt->message());
    // Nothing was pushed, and the tab bar still shows.
    EXPECT_TRUE(app.topAs<PersonalViewController>());
    EXPECT_FALSE(app.tabs()->tabBar()->isHidden());

    ASSERT_EQ(app.driver().tapText("取消"), "");
    EXPECT_FALSE(app.shownAlert());
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());

    ASSERT_EQ(app.tapRow("客服电话:4008001234"), "");
    ASSERT_EQ(app.driver().tapText("呼叫"), "");
    EXPECT_EQ(ui::Application::shared().openedURLs(),
              std::vector<std::string>{"tel://4008001234"});
}

TEST(PersonalTab, ProfileRowOpensAccountDetailsWithoutTheTabBar) {
    PersonalApp app;
    app.open();
    ASSERT_EQ(app.tapRow("13800138000"), "");
    EXPECT_TRUE(app.topAs<AccountDetailsVC>());
    EXPECT_TRUE(app.tabs()->tabBar()->isHidden());
    // Goes back with the left button of the first HeaderView found; failure is "" when the tap was
    // delivered.
    ASSERT_EQ(app.driver().tap(app.driver().findByClass<HeaderView>().at(0)->leftButton()).failure,
              "");
    EXPECT_TRUE(app.topAs<PersonalViewController>());
    EXPECT_FALSE(app.tabs()->tabBar()->isHidden());
}

// The caches folder with a folder of content, a file, and a link to a folder outside the
// sandbox; Documents with the session and a file of its own.
class CacheClearing : public testing::Test {
  protected:
    // The app is opened first, then the files are laid out under the sandbox paths. The image
    // cache gets one stored entry, so its size is above zero before any clearing test runs.
    void SetUp() override {
        app.open();
        const fs::path caches = ns::Sandbox::caches();
        writeFile(caches / "nested" / "deeper" / "a.bin", "a");
        writeFile(caches / "b.txt", "b");
        // The process id in the name keeps test processes running at once from sharing, or
        // deleting, each other's outside folder.
        outside = fs::temp_directory_path() / ("vantoro-outside-" + std::to_string(::getpid()));
        writeFile(outside / "keep.txt", "keep");
        // The link lives inside caches but points at the outside folder, which lets a test tell
        // removing the link apart from emptying its target.
        fs::create_directory_symlink(outside, caches / "link");
        writeFile(ns::Sandbox::documents() / "mine.txt", "mine");
        // Asserted, because the size check in the cleaning test means nothing if this store
        // failed.
        ASSERT_TRUE(ui::ImageCache::shared().storeImageData(
            "http://127.0.0.1:9/x.png", personaltest::pngBytes(8, 8, {0, 0, 0}, {9, 9, 9})));
    }
    // Only the outside folder is removed here; whatever was written into the sandbox is left as it
    // is.
    void TearDown() override { fs::remove_all(outside); }

    PersonalApp app;
    // The folder outside the sandbox that the link points to; it holds keep.txt, which must
    // survive every clearing.
    fs::path outside;
};

TEST_F(CacheClearing, CleanEmptiesTheCachesFolderAndNothingElse) {
    EXPECT_GT(ui::ImageCache::shared().getSize(), 0u);
    ASSERT_EQ(app.tapRow("我的缓存"), "");
    auto prompt = app.shownAlert();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), "提示");
    EXPECT_EQ(prompt->message(), "是否清除缓存?");
    ASSERT_EQ(app.driver().tapText("清理"), "");

    const fs::path caches = ns::Sandbox::caches();
    EXPECT_TRUE(fs::is_directory(caches));
    // The caches folder itself stays and only its contents go: nested folders, the loose file and
    // the link all count.
    EXPECT_TRUE(fs::is_empty(caches));
    EXPECT_EQ(ui::ImageCache::shared().getSize(), 0u);
    // The link went; what it pointed to did not.
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::exists(ns::Sandbox::documents() / "mine.txt"));
    // The session in Documents can still be read, so clearing the cache does not sign the user
    // out.
    EXPECT_TRUE(UserInfo::read());
    EXPECT_FALSE(app.shownAlert());
    EXPECT_TRUE(app.topAs<PersonalViewController>());
}

TEST_F(CacheClearing, CancelKeepsEverything) {
    ASSERT_EQ(app.tapRow("我的缓存"), "");
    ASSERT_EQ(app.driver().tapText("取消"), "");
    // Both the top-level file and the one two folders down are checked, so neither a shallow nor a
    // deep delete could have happened.
    EXPECT_TRUE(fs::exists(ns::Sandbox::caches() / "b.txt"));
    EXPECT_TRUE(fs::exists(ns::Sandbox::caches() / "nested" / "deeper" / "a.bin"));
}

TEST_F(CacheClearing, ACachesFolderThatIsALinkIsNotFollowed) {
    const fs::path caches = ns::Sandbox::caches();
    // The real caches folder is moved aside and a link to the outside folder takes its name.
    // Clearing must then leave both the link and its target's file alone.
    fs::rename(caches, caches.parent_path() / "Caches.real");
    fs::create_directory_symlink(outside, caches);
    ASSERT_EQ(app.tapRow("我的缓存"), "");
    ASSERT_EQ(app.driver().tapText("清理"), "");
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::is_symlink(caches));
}

}  // namespace

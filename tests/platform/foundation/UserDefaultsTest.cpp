/*
 * Tests the standard UserDefaults against the sandbox's settings file. Each case sets values,
 * calls reloadForTesting so the file is read again, and checks what comes back. file() is computed
 * on every call, so after the root changes it names the new root's file.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Sandbox.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

class UserDefaultsTest : public test::EnvironmentTest {
  protected:
    static ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }
    static fs::path file() { return ns::Sandbox::preferences() / "vantoro.plist"; }
};

TEST_F(UserDefaultsTest, ValuesSurviveAReload) {
    const json nested = {
        {"list", {1, "two", 3.5, true}}, {"name", "投资"}, {"empty", json::object()}};
    defaults().setObject("firstLaunch", false);
    defaults().setObject("launchCount", 3);
    defaults().setObject("lastPhone", "13800138000");
    defaults().setObject("nested", nested);
    ASSERT_TRUE(defaults().synchronize());

    defaults().reloadForTesting();

    EXPECT_EQ(defaults().objectForKey("firstLaunch"), json(false));
    EXPECT_EQ(defaults().objectForKey("launchCount"), json(3));
    EXPECT_EQ(defaults().stringForKey("lastPhone"), "13800138000");
    EXPECT_EQ(defaults().objectForKey("nested"), nested);
    EXPECT_EQ(defaults().objectForKey("never set"), std::nullopt);

    std::ifstream in(file());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind at position 0 only tests whether the text starts with "<?xml", which shows the file is
    // written in XML form.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text;
}

TEST_F(UserDefaultsTest, ChangesAreStoredWithoutAnExplicitSynchronize) {
    defaults().setObject("kept", "yes");
    defaults().setObject("dropped", 1);
    defaults().removeObjectForKey("dropped");
    defaults().setObject("nulled", "x");
    // Setting null acts like removal: after the reload the key is absent rather than present with
    // a null value.
    defaults().setObject("nulled", nullptr);

    defaults().reloadForTesting();

    EXPECT_EQ(defaults().stringForKey("kept"), "yes");
    EXPECT_EQ(defaults().objectForKey("dropped"), std::nullopt);
    EXPECT_EQ(defaults().objectForKey("nulled"), std::nullopt);
}

TEST_F(UserDefaultsTest, EachSandboxHasItsOwnDefaults) {
    defaults().setObject("token-free flag", true);

    // The new root has its own settings file, so after the reload a key set under the old root is
    // gone.
    ns::Sandbox::makeTemporaryRootForTesting();
    defaults().reloadForTesting();

    EXPECT_EQ(defaults().objectForKey("token-free flag"), std::nullopt);
}

TEST_F(UserDefaultsTest, AnUnreadableFileReadsAsNoDefaults) {
    // A file that does not parse reads as empty defaults. It does not stop later saves: setting
    // "after" writes a new file that the next reload reads.
    std::ofstream(file()) << "not a property list";
    defaults().reloadForTesting();

    EXPECT_EQ(defaults().objectForKey("anything"), std::nullopt);
    defaults().setObject("after", 1);
    defaults().reloadForTesting();
    EXPECT_EQ(defaults().integerForKey("after"), 1);
}

TEST_F(UserDefaultsTest, TypedReadersConvertLikeThePlatform) {
    const struct {
        json value;
        std::string text;
        bool flag;
        long long number;
    } cases[] = {
        {"YES", "YES", true, 0}, {"true", "true", true, 0},
        {"no", "no", false, 0},  {" 12 items", " 12 items", true, 12},
        {"0", "0", false, 0},    {"", "", false, 0},
        {7, "7", true, 7},       {0, "0", false, 0},
        {2.75, "2.75", true, 2}, {true, "1", true, 1},
        {false, "0", false, 0},  {json::array({1}), "", false, 0},
    };
    // Each case overwrites "k" and reads it three ways. " 12 items" gives 12 and true, and 2.75
    // gives "2.75" and 2. true reads as "1", and an array reads like an absent key: "", false and
    // 0.
    for (const auto& c : cases) {
        defaults().setObject("k", c.value);
        EXPECT_EQ(defaults().stringForKey("k"), c.text) << c.value;
        EXPECT_EQ(defaults().boolForKey("k"), c.flag) << c.value;
        EXPECT_EQ(defaults().integerForKey("k"), c.number) << c.value;
    }
    EXPECT_EQ(defaults().stringForKey("absent"), "");
    EXPECT_FALSE(defaults().boolForKey("absent"));
    EXPECT_EQ(defaults().integerForKey("absent"), 0);
}

}  // namespace

// Pictures of the personal centre's screens on a 375 × 667 screen, left in the build tree for
// a person to look at; each also checks that the screen shows its texts.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/personal/AboutProductVC.h"
#include "app/personal/ChangeNickNameVC.h"
#include "tests/app/personal/PersonalTestSupport.h"

namespace {

using personaltest::PersonalApp;

std::filesystem::path picture(const std::string& name) {
    return frametest::snapshotFolder() / ("personal-" + name + ".png");
}

TEST(PersonalSnapshots, NicknameScreen) {
    PersonalApp app;
    app.open();
    // Through the account details, which hide the tab bar for it.
    ASSERT_EQ(app.tapRow("13800138000"), "");
    ASSERT_EQ(app.tapRow("昵称"), "");
    ASSERT_TRUE(app.topAs<ChangeNickNameVC>());
    ASSERT_EQ(app.driver().typeInto("昵称", "张三"), "");
    EXPECT_EQ(app.driver().expectText("设置昵称"), "");
    EXPECT_EQ(app.driver().expectText("保存"), "");
    EXPECT_TRUE(app.driver().snapshot(picture("nickname")));
}

TEST(PersonalSnapshots, AboutPage) {
    PersonalApp app;
    app.open();
    // Through the settings, which hide the tab bar for it.
    ASSERT_EQ(app.tapRow("设置"), "");
    ASSERT_EQ(app.tapRow("关于Vantoro"), "");
    ASSERT_TRUE(app.topAs<AboutProductVC>());
    for (const char* text :
         {"关于Vantoro", "Vantoro", "V1.0", "万拓罗投资咨询有限公司", "© 2016 Vantoro"}) {
        EXPECT_EQ(app.driver().expectText(text), "") << text;
    }
    EXPECT_TRUE(app.driver().snapshot(picture("about")));
}

TEST(PersonalSnapshots, PersonalTab) {
    PersonalApp app;
    app.open(personaltest::storedSession("小明"));
    EXPECT_EQ(app.driver().expectText("昵称 :小明"), "");
    EXPECT_TRUE(app.driver().snapshot(picture("tab")));
}

TEST(PersonalSnapshots, AccountDetailsWithTheSheet) {
    PersonalApp app;
    app.open(personaltest::storedSession("小明"));
    ASSERT_EQ(app.tapRow("13800138000"), "");
    ASSERT_EQ(app.tapRow("头像"), "");
    EXPECT_EQ(app.driver().expectText("本地相册"), "");
    EXPECT_TRUE(app.driver().snapshot(picture("account-details-sheet")));
}

TEST(PersonalSnapshots, BothPasswordScreens) {
    for (const char* choice : {"通过旧密码修改", "通过手机验证码修改"}) {
        PersonalApp app;
        app.server.route("user/sendmsg", {200, personaltest::success({})});
        app.open();
        ASSERT_EQ(app.tapRow("设置"), "");
        ASSERT_EQ(app.tapRow("修改账户密码"), "");
        ASSERT_EQ(app.driver().choose(choice), "");
        if (std::string(choice) == "通过手机验证码修改") {
            ASSERT_EQ(app.driver().tapText("获取验证码"), "");
            ASSERT_TRUE(app.driver().waitForRequest("user/sendmsg"));
            app.driver().advance(1);
            ASSERT_EQ(app.driver().typeInto("新密码", "newpass1"), "");
            EXPECT_TRUE(app.driver().snapshot(picture("password-by-code")));
            app.driver().advance(61);
        } else {
            ASSERT_EQ(app.driver().typeInto("请输入原密码", "abc123"), "");
            EXPECT_TRUE(app.driver().snapshot(picture("password-by-old")));
        }
    }
}

TEST(PersonalSnapshots, Settings) {
    PersonalApp app;
    app.open();
    ASSERT_EQ(app.tapRow("设置"), "");
    EXPECT_EQ(app.driver().expectText("退出登录"), "");
    EXPECT_TRUE(app.driver().snapshot(picture("settings")));
}

TEST(PersonalSnapshots, MessageList) {
    PersonalApp app;
    nlohmann::json list = nlohmann::json::array();
    for (int i = 1; i <= 7; ++i) {
        list.push_back({{"msg_id", i},
                        {"time", "12-1" + std::to_string(i)},
                        {"msg_title", "系统消息：您的账户第" + std::to_string(i) + "条通知的标题很长很长"},
                        {"msg_content", "尊敬的用户，这是第" + std::to_string(i) + "条消息的内容摘要"},
                        {"img_url", ""}});
    }
    app.server.route("personal/msglist", {200, personaltest::success({{"msg", list}})});
    app.open();
    ASSERT_TRUE(app.pushMessageList());
    test::Environment::settleRequests();
    app.driver().runPending();
    EXPECT_EQ(app.driver().find("加载中 ..."), nullptr);
    EXPECT_TRUE(app.driver().snapshot(picture("message-list")));
    app.driver().advance(2);
}

}  // namespace

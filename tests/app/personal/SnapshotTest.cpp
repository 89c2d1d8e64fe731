// Pictures of the personal centre's screens on a 375 × 667 screen, left in the build tree for
// a person to look at; each also checks that its picture shows the screen's texts, drawn where
// they lie and not covered.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "app/personal/AboutProductVC.h"
#include "app/personal/ChangeNickNameVC.h"
#include "tests/app/personal/PersonalTestSupport.h"
#include "tests/support/DrawnScreen.h"

namespace {

using personaltest::PersonalApp;

std::filesystem::path picture(const std::string& name) {
    // For example, "tab" is written as personal-tab.png in the snapshot folder.
    return frametest::snapshotFolder() / ("personal-" + name + ".png");
}

// Leaves the picture, once the screen has come to rest, and checks that it shows each text.
void expectPicture(automation::AppDriver& driver, const std::string& name,
                   std::initializer_list<const char*> texts) {
    // Waits for the screen to come to rest first, so the picture and the text checks see the final
    // layout. drawnOnScreen returns "" when the text is drawn uncovered.
    driver.letContentRest();
    EXPECT_TRUE(driver.snapshot(picture(name))) << name;
    for (const char* text : texts) EXPECT_EQ(test::drawnOnScreen(driver, text), "") << name;
}

TEST(PersonalSnapshots, NicknameScreen) {
    PersonalApp app;
    app.open();
    // Through the account details, which hide the tab bar for it.
    ASSERT_EQ(app.tapRow("13800138000"), "");
    ASSERT_EQ(app.tapRow("昵称"), "");
    ASSERT_TRUE(app.topAs<ChangeNickNameVC>());
    // The typed nickname must then appear in the picture as well as the screen's fixed texts.
    ASSERT_EQ(app.driver().typeInto("昵称", "张三"), "");
    EXPECT_EQ(app.driver().expectText("设置昵称"), "");
    EXPECT_EQ(app.driver().expectText("保存"), "");
    expectPicture(app.driver(), "nickname", {"设置昵称", "保存", "张三"});
}

TEST(PersonalSnapshots, AboutPage) {
    PersonalApp app;
    app.open();
    // Through the settings, which hide the tab bar for it.
    ASSERT_EQ(app.tapRow("设置"), "");
    ASSERT_EQ(app.tapRow("关于Vantoro"), "");
    ASSERT_TRUE(app.topAs<AboutProductVC>());
    // Each text is first checked as present on screen, then again as drawn uncovered in the
    // picture.
    for (const char* text :
         {"关于Vantoro", "Vantoro", "V1.0", "万拓罗投资咨询有限公司", "© 2016 Vantoro"}) {
        EXPECT_EQ(app.driver().expectText(text), "") << text;
    }
    expectPicture(app.driver(), "about",
                  {"关于Vantoro", "Vantoro", "V1.0", "万拓罗投资咨询有限公司", "© 2016 Vantoro"});
}

TEST(PersonalSnapshots, PersonalTab) {
    PersonalApp app;
    app.open(personaltest::storedSession("小明"));
    EXPECT_EQ(app.driver().expectText("昵称 :小明"), "");
    expectPicture(app.driver(), "tab", {"昵称 :小明"});
}

TEST(PersonalSnapshots, AccountDetailsWithTheSheet) {
    PersonalApp app;
    app.open(personaltest::storedSession("小明"));
    ASSERT_EQ(app.tapRow("13800138000"), "");
    // Tapping the head image row opens the sheet whose first choice is checked and pictured.
    ASSERT_EQ(app.tapRow("头像"), "");
    EXPECT_EQ(app.driver().expectText("本地相册"), "");
    expectPicture(app.driver(), "account-details-sheet", {"本地相册"});
}

TEST(PersonalSnapshots, BothPasswordScreens) {
    // A fresh app for each choice, so the code screen's request and timers cannot carry over into
    // the old-password case.
    for (const char* choice : {"通过旧密码修改", "通过手机验证码修改"}) {
        PersonalApp app;
        // user/sendmsg answers with success, so asking for a code reaches the screen's sent state
        // shown in the picture.
        app.server.route("user/sendmsg", {200, personaltest::success({})});
        app.open();
        ASSERT_EQ(app.tapRow("设置"), "");
        ASSERT_EQ(app.tapRow("修改账户密码"), "");
        ASSERT_EQ(app.driver().choose(choice), "");
        if (std::string(choice) == "通过手机验证码修改") {
            ASSERT_EQ(app.driver().tapText("获取验证码"), "");
            // Waits for the code request to reach the server, then moves the clock 1 before typing
            // and taking the picture.
            ASSERT_TRUE(app.driver().waitForRequest("user/sendmsg"));
            app.driver().advance(1);
            ASSERT_EQ(app.driver().typeInto("新密码", "newpass1"), "");
            expectPicture(app.driver(), "password-by-code", {"验证码已经发送到手机", "确认修改"});
            app.driver().advance(61);
        } else {
            ASSERT_EQ(app.driver().typeInto("请输入原密码", "abc123"), "");
            expectPicture(app.driver(), "password-by-old", {"请输入新密码", "确认修改"});
        }
    }
}

TEST(PersonalSnapshots, Settings) {
    PersonalApp app;
    app.open();
    ASSERT_EQ(app.tapRow("设置"), "");
    EXPECT_EQ(app.driver().expectText("退出登录"), "");
    expectPicture(app.driver(), "settings", {"退出登录", "修改账户密码"});
}

TEST(PersonalSnapshots, MessageList) {
    PersonalApp app;
    nlohmann::json list = nlohmann::json::array();
    // Seven messages, each time "12-1" followed by its index, so the first row shows "12-11".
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
    // After both list requests have settled and the main thread's pending work has run, the
    // loading text must be gone before the picture is taken.
    ASSERT_TRUE(test::Environment::settleRequests());
    app.driver().runPending();
    EXPECT_EQ(app.driver().find("加载中 ..."), nullptr);
    expectPicture(app.driver(), "message-list",
                  {"系统消息：您的账户第1条通知的标题很长很长", "尊敬的用户，这是第1条消息的内容摘要", "12-11"});
    app.driver().advance(2);
}

}  // namespace

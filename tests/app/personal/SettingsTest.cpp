// Settings: the password sheet, the about page and log-out.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/frame/LoginViewController.h"
#include "app/personal/AboutProductVC.h"
#include "app/personal/ChangePasswordVC.h"
#include "app/personal/ChangePasswordVerifyVC.h"
#include "app/personal/PersonalViewController.h"
#include "app/personal/SettingTableViewController.h"
#include "tests/app/personal/PersonalTestSupport.h"

namespace {

using personaltest::PersonalApp;

// Every test starts on the settings screen, reached by tapping its row on the personal tab. The
// pointer kept in screen lets tests check that they came back to this same instance.
class Settings : public testing::Test {
  protected:
    void SetUp() override {
        app.open();
        ASSERT_EQ(app.tapRow("设置"), "");
        screen = app.topAs<SettingTableViewController>();
        ASSERT_TRUE(screen);
    }

    PersonalApp app;
    std::shared_ptr<SettingTableViewController> screen;
};

TEST_F(Settings, TheSheetOpensEitherPasswordScreenOrNothing) {
    EXPECT_TRUE(app.tabs()->tabBar()->isHidden());
    struct Case {
        const char* choice;
        // Tells whether the controller now on top is the one this choice should leave there.
        std::function<bool(const std::shared_ptr<ui::ViewController>&)> opened;
    };
    const Case cases[] = {
        {"取消", [](const auto& top) { return !!std::dynamic_pointer_cast<SettingTableViewController>(top); }},
        {"通过旧密码修改", [](const auto& top) { return !!std::dynamic_pointer_cast<ChangePasswordVC>(top); }},
        {"通过手机验证码修改",
         [](const auto& top) { return !!std::dynamic_pointer_cast<ChangePasswordVerifyVC>(top); }},
    };
    // Each choice reopens the sheet from the settings row, so every case starts from the same
    // screen.
    for (const auto& c : cases) {
        ASSERT_EQ(app.tapRow("修改账户密码"), "");
        auto sheet = app.shownAlert();
        ASSERT_TRUE(sheet);
        // The password choice is offered as an action sheet, not as a centred alert.
        EXPECT_EQ(sheet->preferredStyle(), ui::AlertController::Style::ActionSheet);
        ASSERT_EQ(app.driver().tapText(c.choice), "");
        EXPECT_FALSE(app.shownAlert()) << c.choice;
        EXPECT_TRUE(c.opened(app.top())) << c.choice;
        EXPECT_TRUE(app.tabs()->tabBar()->isHidden()) << c.choice;
        // Pops whatever the choice pushed, so the next case again finds the settings row on top;
        // after cancel nothing was pushed and nothing is popped.
        if (app.top() != screen) app.personalStack()->popViewControllerAnimated(false);
    }
}

TEST_F(Settings, TheAboutPageNamesTheProductAndGoesBack) {
    ASSERT_EQ(app.tapRow("关于Vantoro"), "");
    ASSERT_TRUE(app.topAs<AboutProductVC>());
    for (const char* text : {"Vantoro", "V1.0", "万拓罗投资咨询有限公司", "© 2016 Vantoro"}) {
        EXPECT_EQ(app.driver().expectText(text), "") << text;
    }
    ASSERT_EQ(app.driver().tap(app.driver().findByClass<HeaderView>().at(0)->leftButton()).failure,
              "");
    // Back must land on the very settings instance pushed in SetUp, not on a new one.
    EXPECT_EQ(app.top(), screen);
}

TEST(SettingsDoubleClick, TheSecondClickOnTheRowNeverReachesLogOut) {
    PersonalApp app;
    app.open();
    auto row = app.driver().find("设置");
    ASSERT_TRUE(row);
    const auto window = app.driver().window();
    // The row's bounds in window coordinates, whose centre is the point both taps hit.
    const auto onRow = row->convertRectToView(row->bounds(), window.get()).center();

    // Two clicks 0.08 s apart, as a mouse makes them: the second lands while settings slide in.
    EXPECT_TRUE(window->sendTap(onRow).receiver);
    auto screen = app.topAs<SettingTableViewController>();
    ASSERT_TRUE(screen);
    auto logOut = app.driver().find("退出登录");
    ASSERT_TRUE(logOut);
    // Without this, a missing log-out would also explain a second tap with no receiver; here the
    // button is shown to sit under the same point.
    ASSERT_TRUE(logOut->convertRectToView(logOut->bounds(), window.get()).contains(onRow))
        << "the log-out button stands where the row was";
    app.driver().advance(0.08);
    // receiver is empty, so no view took the tap and log-out was never reached. advance(1) then
    // lets the slide finish before the checks.
    EXPECT_FALSE(window->sendTap(onRow).receiver);
    app.driver().advance(1);

    EXPECT_TRUE(std::filesystem::exists(UserInfo::path()));
    EXPECT_EQ(app.top(), screen);
}

TEST_F(Settings, LogOutDeletesTheSessionAndShowsTheLoginScreen) {
    ASSERT_TRUE(std::filesystem::exists(UserInfo::path()));
    ASSERT_EQ(app.driver().tapText("退出登录"), "");
    EXPECT_FALSE(std::filesystem::exists(UserInfo::path()));
    EXPECT_TRUE(app.topAs<LoginViewController>());
    EXPECT_TRUE(app.personalStack()->isNavigationBarHidden());
    // Nothing of the account goes to the server.
    for (const auto& request : app.server.requests()) {
        // rfind with position 0 can only match at the start, so it returns 0 exactly when the
        // route begins with the prefix. No account or personal request may have gone out.
        EXPECT_NE(request.route().rfind("user/", 0), 0u) << request.route();
        EXPECT_NE(request.route().rfind("personal/", 0), 0u) << request.route();
    }

    // Without a session file the login screen comes all the same.
    app.personalStack()->popViewControllerAnimated(false);
    ASSERT_EQ(app.driver().tapText("退出登录"), "");
    EXPECT_TRUE(app.topAs<LoginViewController>());
}

}  // namespace

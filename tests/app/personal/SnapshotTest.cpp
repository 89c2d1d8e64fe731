// Pictures of the personal centre's screens on a 375 × 667 screen, left in the build tree for
// a person to look at; each also checks that the screen shows its texts.

#include <gtest/gtest.h>

#include <string>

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
    app.personalStack()->pushViewController(std::make_shared<ChangeNickNameVC>(), true);
    ASSERT_EQ(app.driver().typeInto("昵称", "张三"), "");
    EXPECT_EQ(app.driver().expectText("设置昵称"), "");
    EXPECT_EQ(app.driver().expectText("保存"), "");
    EXPECT_TRUE(app.driver().snapshot(picture("nickname")));
}

TEST(PersonalSnapshots, AboutPage) {
    PersonalApp app;
    app.open();
    app.personalStack()->pushViewController(std::make_shared<AboutProductVC>(), true);
    EXPECT_EQ(app.driver().expectText("关于Vantoro"), "");
    EXPECT_EQ(app.driver().expectText("V1.0"), "");
    EXPECT_TRUE(app.driver().snapshot(picture("about")));
}

}  // namespace

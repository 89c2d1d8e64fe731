// Pictures of the four sign-in screens on the 375 × 667 design, left in the build tree for a
// person to compare with the design (never committed).

#include <gtest/gtest.h>

#include <string>

#include "app/frame/ForgetPasswordViewController.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace {

using frametest::App;
using frametest::envelope;
using nlohmann::json;

TEST(SignInSnapshot, RendersTheFourScreens) {
    App app;
    app.server.route("index/index", {200, envelope("1001", json::object(), "未登录")});
    app.server.route("user/sendmsg",
                     {200, envelope("0000", {{"confirm_code", "cc-1"}}, "验证码已发送")});
    app.server.route("user/verifymsg", {200, envelope("0000", json::object(), "")});
    auto& driver = app.launchAndStart();
    const auto folder = frametest::snapshotFolder();

    auto shoot = [&](const std::string& name) {
        const auto path = folder / ("signin_" + name + ".png");
        EXPECT_TRUE(driver.snapshot(path)) << name;
        EXPECT_GT(std::filesystem::file_size(path), 0u) << name;
    };

    shoot("login");

    ASSERT_EQ(driver.tapText("快速注册"), "");
    shoot("register");
    ASSERT_EQ(driver.tapText("点击注册表示您已阅读并同意《用户使用协议》"), "");
    shoot("register_agreement");
    ASSERT_EQ(driver.tapText("关闭"), "");
    ASSERT_EQ(driver.tapText("已有账户，去登录 >"), "");

    ASSERT_EQ(driver.tapText("忘记密码?"), "");
    shoot("forget_password");
    ASSERT_EQ(driver.typeInto("请输入手机号码", "13800138000"), "");
    ASSERT_EQ(driver.tapText("获取验证码"), "");
    ASSERT_TRUE(driver.waitForRequest("user/sendmsg"));
    driver.advance(1.5);
    ASSERT_EQ(driver.typeInto("请输入验证码", "123456"), "");
    ASSERT_EQ(driver.tapText("下一步"), "");
    ASSERT_TRUE(driver.waitForRequest("user/verifymsg"));
    driver.window()->endEditing(true);
    shoot("new_password");
}

}  // namespace

// Pictures of the four sign-in screens on the 375 × 667 design, left in the build tree for a
// person to compare with the design (never committed).

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/frame/ForgetPasswordViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/WebView.h"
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
    // The overlay shows the agreement as the engine draws it: wait for the page's picture.
    auto pages = driver.findByClass<ui::WebView>();
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = *pages[0];
    bool finished = false;
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [&] {
            // A picture of the laid-out overlay, not the engine's first one of an unsized page.
            if (!page.pageFrame() || page.pageFrame()->width() != 2 * 337) return false;
            // The heading's first line, some way inside the page: dark text on white.
            for (int y = 2 * 10; y < 2 * 40 && !finished; ++y)
                for (int x = 2 * 8; x < 2 * 120 && !finished; ++x)
                    finished = (page.pageFrame()->pixel(x, y) & 0xff) < 0x60;
            return finished;
        },
        20));
    shoot("register_agreement");
    const auto bitmap = render::renderWindow(*driver.window(), 2);
    // The page lies 5 pt inside the panel (14, 60): its heading's ink shows at the same place
    // in the screen's picture, and the panel around it stays white.
    bool inkOnScreen = false;
    for (double y = 65 + 10; y < 65 + 40 && !inkOnScreen; y += 0.5)
        for (double x = 19 + 8; x < 19 + 120 && !inkOnScreen; x += 0.5)
            inkOnScreen = bitmap.pixel(x, y).b < 0.4;
    EXPECT_TRUE(inkOnScreen);
    EXPECT_EQ(page.documentText().substr(0, std::string("用户使用协议").size()), "用户使用协议");
    const auto panelEdge = bitmap.pixel(16, 300);
    EXPECT_GT(panelEdge.r + panelEdge.g + panelEdge.b, 2.9);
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
    driver.advance(60);  // the code button's minute runs out
}

}  // namespace

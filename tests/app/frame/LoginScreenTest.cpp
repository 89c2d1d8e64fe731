// Signing in, as a user does it on the first screen after start-up: what reaches the server,
// what is stored, what the user is told and what takes the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/LoginViewController.h"
#include "app/frame/RootTabBarController.h"
#include "app/frame/UserInfo.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/frame/FrameTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using frametest::App;
using frametest::envelope;
using frametest::kAbc123Hash;
using frametest::success;
using nlohmann::json;

// A second digest string that, like kAbc123Hash, must never reach the log.
constexpr const char* kAbc123SingleHash = "e99a18c428cb38d5f260853678922e03";

// An accepted login's data. Each field is later checked in the stored UserInfo, and the token must
// never appear in the log.
json signedInData() {
    return {{"token", "tk-login-1"},
            {"header_img", "http://img.example/h.png"},
            {"user_name", "13800138000"},
            {"nick_name", "小王"}};
}

using test::LogCapture;

// Starts the app with a server that does not count the user as signed in, so that start-up
// lands on the login screen.
automation::AppDriver& startOnLogin(App& app) {
    app.server.route("index/index", {200, envelope("1001", json::object(), "未登录")});
    auto& driver = app.launchAndStart();
    // EXPECT, not ASSERT: the helper returns a reference, so it cannot stop the test early.
    EXPECT_NE(app.stackRootAs<LoginViewController>(), nullptr);
    return driver;
}

// An empty string skips its field, so a case can leave the phone or password blank. Fields are
// found by their placeholder text, and an empty result from typeInto is taken as success.
void fillIn(automation::AppDriver& driver, const std::string& phone, const std::string& password) {
    if (!phone.empty()) {
        EXPECT_EQ(driver.typeInto("请输入手机号码", phone), "");
    }
    if (!password.empty()) {
        EXPECT_EQ(driver.typeInto("6-15位密码", password), "");
    }
}

// The message box over the screen, or null.
std::shared_ptr<ui::AlertController> messageBox(automation::AppDriver& driver) {
    // Only the topmost presented controller is checked. Anything else presented on top reads as no
    // message box.
    return std::dynamic_pointer_cast<ui::AlertController>(
        driver.window()->topPresentedViewController());
}

// Both conditions are needed: a request could still be in the client without having reached the
// server.
bool nothingSent(const App& app) {
    return net::HttpClient::shared().inFlightCount() == 0 &&
           app.server.requests("user/login").empty();
}

// The box shows `text` with an empty title and no buttons until 1.5 s have passed.
void expectMessageFor1_5Seconds(automation::AppDriver& driver, const std::string& text) {
    auto box = messageBox(driver);
    ASSERT_NE(box, nullptr);
    // The title is an empty string, not an absent one.
    EXPECT_EQ(box->title(), std::optional<std::string>(""));
    EXPECT_EQ(box->message().value_or(""), text);
    EXPECT_TRUE(box->actions().empty());
    driver.advance(1.49);
    EXPECT_EQ(messageBox(driver), box);
    // Just past the 1.5 s, however the clock's sums round.
    driver.advance(0.011);
    EXPECT_EQ(messageBox(driver), nullptr);
}

TEST(LoginScreen, SuccessfulLoginStoresTheSessionAndInstallsTheTabBarAtOnce) {
    LogCapture log;
    App app;
    auto& driver = startOnLogin(app);
    app.server.route("user/login", {200, success(signedInData())});
    // Held weakly, so its expiry proves the login screen and its stack were released.
    const auto oldRoot = std::weak_ptr<ui::ViewController>(app.root());

    fillIn(driver, "13800138000", "abc123");
    ASSERT_EQ(driver.tapText("登录"), "");
    ASSERT_TRUE(driver.waitForRequest("user/login"));

    const auto requests = app.server.requests("user/login");
    ASSERT_EQ(requests.size(), 1u);
    // The password travels only as kAbc123Hash, and token is empty because no session exists yet.
    EXPECT_EQ(requests[0].body, std::string("appid=1&mobile=13800138000&password=") + kAbc123Hash +
                                    "&phone_system=2&route=user/login&token=&version_code=1");

    // At once, with no message: the clock has not moved.
    EXPECT_NE(app.rootAs<RootTabBarController>(), nullptr);
    EXPECT_EQ(driver.window()->topPresentedViewController(), nullptr);

    const auto session = UserInfo::read();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->token, "tk-login-1");
    EXPECT_EQ(session->header_img, "http://img.example/h.png");
    EXPECT_EQ(session->user_name, "13800138000");
    EXPECT_EQ(session->nick_name, "小王");
    // The session file must grant nothing to group or others.
    const auto permissions = std::filesystem::status(UserInfo::path()).permissions();
    EXPECT_EQ(
        permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
        std::filesystem::perms::none);

    // The screen and the stack that held it go with the old root.
    driver.runPending();
    EXPECT_TRUE(oldRoot.expired());

    // Proves the capture hears the console, so the absence checks that follow are not met
    // trivially.
    EXPECT_TRUE(log.contains("index/index"));  // the console was heard
    EXPECT_FALSE(log.contains(kAbc123Hash));
    EXPECT_FALSE(log.contains(kAbc123SingleHash));
    EXPECT_FALSE(log.contains("tk-login-1"));
}

TEST(LoginScreen, InputErrorsAreShownFor1_5SecondsAndNothingIsSent) {
    struct Case {
        const char* phone;
        const char* password;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"", "", "请输入手机号"},
        {"", "12345", "请输入手机号"},  // the password is not checked first
        {"1380013800", "abc123", "请输入正确的手机号"},
        {"13800138000", "12345", "密码应为6至15位数字或字母"},
        {"13800138000", "", "密码应为6至15位数字或字母"},
    };
    App app;
    auto& driver = startOnLogin(app);
    auto login = app.stackRootAs<LoginViewController>()->login();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("phone 「") + c.phone + "」 password 「" + c.password + "」");
        // Deleting 20 characters, more than the 11-digit phone, clears whatever the previous case
        // typed, so each case starts from empty fields.
        driver.deleteBackward(login->phoneTextField(), 20);
        driver.deleteBackward(login->passwordTextField(), 20);
        fillIn(driver, c.phone, c.password);
        ASSERT_EQ(driver.tapText("登录"), "");
        EXPECT_TRUE(nothingSent(app));
        expectMessageFor1_5Seconds(driver, c.message);
        // What was typed stays.
        EXPECT_EQ(login->phoneTextField()->text(), c.phone);
        EXPECT_EQ(login->passwordTextField()->text(), c.password);
    }
}

TEST(LoginScreen, RefusedLoginShowsTheServerMessageAndChangesNothing) {
    App app;
    auto& driver = startOnLogin(app);
    // A refusal code with a message: the message is shown as sent, nothing is stored, and the
    // typed phone stays in its field.
    app.server.route("user/login", {200, envelope("2001", json::object(), "账号或密码错误")});

    fillIn(driver, "13800138000", "abc123");
    ASSERT_EQ(driver.tapText("登录"), "");
    ASSERT_TRUE(driver.waitForRequest("user/login"));

    expectMessageFor1_5Seconds(driver, "账号或密码错误");
    EXPECT_FALSE(UserInfo::read());
    EXPECT_NE(app.stackRootAs<LoginViewController>(), nullptr);
    EXPECT_NE(driver.findField("13800138000"), nullptr);
}

TEST(LoginScreen, TransportFailureGoesToTheLogAndShowsNothing) {
    App app;
    auto& driver = startOnLogin(app);
    test::RouteReply broken;
    broken.status = 500;
    // A body that would sign in if read. The 500 status alone must make it a failure.
    broken.body = envelope("0000", signedInData(), "");
    app.server.route("user/login", broken);
    // Captures only from here on, after start-up.
    LogCapture log;

    fillIn(driver, "13800138000", "abc123");
    ASSERT_EQ(driver.tapText("登录"), "");
    ASSERT_TRUE(driver.waitForRequest("user/login"));

    EXPECT_TRUE(log.contains("Request failed: internal server error (500)"));
    EXPECT_EQ(messageBox(driver), nullptr);
    EXPECT_FALSE(UserInfo::read()) << "a failed status is never read as a reply";
    EXPECT_NE(app.stackRootAs<LoginViewController>(), nullptr);
}

TEST(LoginScreen, OddRepliesNeitherCrashNorStoreWhatIsNotText) {
    struct Case {
        const char* what;
        std::string body;
        bool signsIn;
        UserInfo stored;
    };
    // What the non-text fields are expected to become: the number 12345 becomes "12345", true
    // becomes "1", and null and an object leave their fields empty.
    UserInfo mixed;
    mixed.token = "12345";
    mixed.user_name = "1";
    const std::vector<Case> cases = {
        // An acceptance that hands over no session signs nobody in.
        {"data that is a list", success(json::array({1, 2})), false, {}},
        {"data without a token", success({{"user_name", "13800138000"}}), false, {}},
        {"a token with U+0000, which cannot be kept whole",
         success({{"token", std::string("TOK\0EN", 6)}}), false, {}},
        {"fields that are no text",
         success({{"token", 12345},
                  {"user_name", true},
                  {"nick_name", nullptr},
                  {"header_img", {{"url", "x"}}}}),
         true, mixed},
        {"a reply that is a list", "[1,2]", false, {}},
        {"a reply that is no JSON", "<html>busy</html>", false, {}},
        {"a reply nested a million deep",
         R"({"resCode":"0000","data":{"token":"t","x":)" + std::string(1'000'000, '[') +
             std::string(1'000'000, ']') + "}}",
         false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh App for each case, so no session or message box carries over.
        App app;
        auto& driver = startOnLogin(app);
        app.server.route("user/login", {200, c.body});
        fillIn(driver, "13800138000", "abc123");
        ASSERT_EQ(driver.tapText("登录"), "");
        ASSERT_TRUE(driver.waitForRequest("user/login"));

        if (c.signsIn) {
            EXPECT_NE(app.rootAs<RootTabBarController>(), nullptr);
            const auto session = UserInfo::read();
            ASSERT_TRUE(session);
            EXPECT_EQ(session->token, c.stored.token);
            EXPECT_EQ(session->user_name, c.stored.user_name);
            EXPECT_EQ(session->nick_name, c.stored.nick_name);
            EXPECT_EQ(session->header_img, c.stored.header_img);
        } else {
            // A reply that signs nobody in still shows a box for 1.5 s, here with an empty
            // message.
            expectMessageFor1_5Seconds(driver, "");
            EXPECT_FALSE(UserInfo::read());
            EXPECT_NE(app.stackRootAs<LoginViewController>(), nullptr);
        }
    }
}

TEST(LoginScreen, LoginAfterLogOutReplacesTheWholeOldTabBar) {
    App app;
    auto& driver = startOnLogin(app);
    app.server.route("user/login", {200, success(signedInData())});
    fillIn(driver, "13800138000", "abc123");
    ASSERT_EQ(driver.tapText("登录"), "");
    ASSERT_TRUE(driver.waitForRequest("user/login"));
    driver.runPending();

    // Log-out: the personal tab pushes a login screen onto its own stack.
    std::weak_ptr<RootTabBarController> oldTabs = app.rootAs<RootTabBarController>();
    {
        auto tabs = oldTabs.lock();
        ASSERT_NE(tabs, nullptr);
        // Tab index 3 is taken to be the personal tab, whose navigation stack receives the second
        // login screen.
        tabs->setSelectedIndex(3);
        auto personal =
            std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(3));
        ASSERT_NE(personal, nullptr);
        personal->pushViewController(std::make_shared<LoginViewController>(), true);
        EXPECT_TRUE(personal->isNavigationBarHidden());
    }

    fillIn(driver, "13800138000", "abc123");
    ASSERT_EQ(driver.tapText("登录"), "");
    // Two requests in all: the first login and the one from the personal tab's stack.
    ASSERT_TRUE(driver.waitForRequests("user/login", 2));
    driver.runPending();

    auto newTabs = app.rootAs<RootTabBarController>();
    ASSERT_NE(newTabs, nullptr);
    // The replacement tab bar starts on its first tab, not on the personal tab that was selected.
    EXPECT_EQ(newTabs->selectedIndex(), 0u);
    EXPECT_TRUE(oldTabs.expired());
}

TEST(LoginScreen, WithoutNetworkTheTransportMessageShowsForOneSecond) {
    App app;
    auto& driver = startOnLogin(app);
    // No network only while tapping. The override is reset at once so that later requests reach
    // the server again.
    net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
    fillIn(driver, "13800138000", "abc123");
    ASSERT_EQ(driver.tapText("登录"), "");
    net::Reachability::setOverrideForTesting(net::Reachability::Override::None);

    EXPECT_TRUE(nothingSent(app));
    auto box = messageBox(driver);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message(), std::optional<std::string>("您的网络存在异常"));
    // This message lasts 1.0 s, unlike the 1.5 s of input errors.
    driver.advance(1.0);
    EXPECT_EQ(messageBox(driver), nullptr);
}

TEST(LoginScreen, ARedirectToAnotherPortIsAFailureAndNothingIsPostedThere) {
    // Both a method-keeping and a method-changing redirect must fail without following to the
    // other server.
    for (int status : {307, 302}) {
        SCOPED_TRACE(status);
        App app;
        auto& driver = startOnLogin(app);
        test::FixtureServer elsewhere;
        elsewhere.route("user/login", {200, success(signedInData())});
        app.server.route("user/login",
                         {status, "", {{"Location", elsewhere.baseUrl() + "/user/login"}}});
        LogCapture log;

        fillIn(driver, "13800138000", "abc123");
        ASSERT_EQ(driver.tapText("登录"), "");
        ASSERT_TRUE(driver.waitForRequest("user/login"));

        EXPECT_TRUE(elsewhere.requests().empty()) << "the form left for another server";
        // The log names the redirect status in parentheses, for example "(307)".
        EXPECT_TRUE(log.contains("(" + std::to_string(status) + ")"));
        EXPECT_FALSE(UserInfo::read());
        EXPECT_NE(app.stackRootAs<LoginViewController>(), nullptr);
    }
}

}  // namespace

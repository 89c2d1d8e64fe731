// Both password screens: their input errors, what they send and, for the SMS code, the
// countdown.

#include <gtest/gtest.h>

#include <string>

#include "app/frame/Theme.h"
#include "app/personal/ChangePasswordTableViewCell.h"
#include "app/personal/ChangePasswordVC.h"
#include "app/personal/ChangePasswordVerifyVC.h"
#include "app/personal/SettingTableViewController.h"
#include "tests/app/personal/PersonalTestSupport.h"

namespace {

using personaltest::envelope;
using personaltest::PersonalApp;
using personaltest::success;

// md5(md5(text)) in lowercase hex, worked out beforehand.
constexpr const char* kAbc123Hash = "57f231b1ec41dc6641270cb09a56f897";
constexpr const char* kNewpass1Hash = "87b496b5c058456f7c099ec608e32f54";

// The same wrong-length message is expected from both screens, by the old-password cases and by
// the code cases.
constexpr const char* kLengthMessage = "密码应为6至15位数字或字母";

// Walks from the personal tab through "设置" and "修改账户密码" to the chosen row. It returns null at the
// first tap that reports a failure (a non-empty text), or when the top screen is not a Screen, so
// SetUp can assert on the result.
template <class Screen>
std::shared_ptr<Screen> openFromSettings(PersonalApp& app, const char* choice) {
    app.open();
    if (app.tapRow("设置") != "") return nullptr;
    if (app.tapRow("修改账户密码") != "") return nullptr;
    if (app.driver().tapText(choice) != "") return nullptr;
    return app.topAs<Screen>();
}

class OldPasswordScreen : public testing::Test {
  protected:
    void SetUp() override {
        screen = openFromSettings<ChangePasswordVC>(app, "通过旧密码修改");
        ASSERT_TRUE(screen);
    }
    // Moves the clock 5 s so that timed work a case leaves behind ends before app is destroyed,
    // such as a message box or the 3 s step back after a success.
    void TearDown() override { app.driver().advance(5); }

    // Types the old password first and the new one only if that typing succeeded. It returns the
    // first failure text, or an empty string when both fields took their text.
    std::string fill(const std::string& oldPassword, const std::string& newPassword) {
        auto result = app.driver().typeInto("请输入原密码", oldPassword);
        return result.empty() ? app.driver().typeInto("请输入新密码", newPassword) : result;
    }

    PersonalApp app;
    std::shared_ptr<ChangePasswordVC> screen;
};

TEST_F(OldPasswordScreen, RefusesPasswordsOfTheWrongLength) {
    struct Case {
        std::string oldPassword, newPassword;
    };
    // Every case holds a password shorter than 6 characters or empty, on either side. Every case
    // must draw the length message without any request being sent.
    const Case cases[] = {{"", ""}, {"abc12", "newpass1"}, {"abc123", "new12"}, {"abc123", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldPassword + " / " + c.newPassword);
        // Both fields are emptied first so that one case's typing does not carry into the next.
        for (auto* field : {"请输入原密码", "请输入新密码"}) {
            if (auto f = app.driver().findField(field)) f->setText("");
        }
        if (!c.oldPassword.empty()) {
            ASSERT_EQ(app.driver().typeInto("请输入原密码", c.oldPassword), "");
        }
        if (!c.newPassword.empty()) {
            ASSERT_EQ(app.driver().typeInto("请输入新密码", c.newPassword), "");
        }
        ASSERT_EQ(app.driver().tapText("确认修改"), "");
        EXPECT_EQ(app.shownMessage(), kLengthMessage);
        // Lets the message box go, so the next case reads its own message and not this one.
        app.driver().advance(1.5);
    }
    EXPECT_TRUE(app.server.requests("personal/resetpwd").empty());
}

TEST_F(OldPasswordScreen, SendsBothPasswordsHashedAsTheFieldsShowThem) {
    // The reply is held, so that the request is seen while it is out.
    test::HeldReplies held;
    app.server.route("personal/resetpwd", held.handler());
    // The new one first.
    ASSERT_EQ(app.driver().typeInto("请输入新密码", "newpass1"), "");
    auto oldField = app.driver().findField("请输入原密码");
    ASSERT_TRUE(oldField);
    ASSERT_EQ(app.driver().type(oldField, "abc123"), "");
    ASSERT_EQ(app.driver().tapText("确认修改"), "");
    // The confirm button stays disabled from the tap until the reply comes. Only after the held
    // reply is released does it become enabled again.
    EXPECT_FALSE(screen->confirmButton()->isEnabled());
    ASSERT_TRUE(held.waitForArrivals(1));
    EXPECT_FALSE(screen->confirmButton()->isEnabled());
    held.release(0, {200, envelope("0000", {}, "修改成功")});
    ASSERT_TRUE(app.driver().waitForRequest("personal/resetpwd"));
    EXPECT_TRUE(screen->confirmButton()->isEnabled());

    const auto form = app.server.requests("personal/resetpwd").at(0).form;
    EXPECT_EQ(form.at("password"), kAbc123Hash);
    EXPECT_EQ(form.at("newpassword"), kNewpass1Hash);
    EXPECT_EQ(form.at("token"), personaltest::kToken);
    EXPECT_EQ(app.shownMessage(), "修改成功");
    // A success returns to the settings list 3.0 s after its reply: at 2.9 s the screen is still
    // on top, and at 3.0 s settings is.
    app.driver().advance(2.9);
    EXPECT_EQ(app.top(), screen);
    app.driver().advance(0.1);
    EXPECT_TRUE(app.topAs<SettingTableViewController>());
}

TEST_F(OldPasswordScreen, ARefusalKeepsTheScreenAndItsFields) {
    app.server.route("personal/resetpwd", {200, envelope("1005", {}, "原密码错误")});
    ASSERT_EQ(fill("abc123", "newpass1"), "");
    ASSERT_EQ(app.driver().tapText("确认修改"), "");
    ASSERT_TRUE(app.driver().waitForRequest("personal/resetpwd"));
    EXPECT_EQ(app.shownMessage(), "原密码错误");
    // Four seconds is past the 3 s a success would wait, so a refusal is shown to keep the screen
    // and leave both fields as typed.
    app.driver().advance(4);
    EXPECT_EQ(app.top(), screen);
    EXPECT_EQ(screen->oldPwdString(), "abc123");
    EXPECT_EQ(screen->newsPwdString(), "newpass1");
}

TEST_F(OldPasswordScreen, FieldsKeepFifteenCharactersAndTheEyeShowsThem) {
    auto field = app.driver().findField("请输入新密码");
    ASSERT_TRUE(field);
    // A 20-character paste keeps only its first 15 characters.
    ASSERT_TRUE(field->userPaste("abcdefghij0123456789"));
    EXPECT_EQ(field->text(), "abcdefghij01234");
    auto cells = app.driver().findByClass<ChangePasswordTableViewCell>();
    ASSERT_EQ(cells.size(), 2u);
    // Each of the two cells holds one field, and this picks the cell whose text field is the one
    // pasted into.
    auto cell = cells[0]->changeTextField() == field ? cells[0] : cells[1];
    EXPECT_TRUE(field->isSecureTextEntry());
    // The eye button's image is expected to go from "icon_hide" to "icon_open" on the first tap,
    // and to "hide" on the second. Secure entry turns off and on in step with it.
    EXPECT_EQ(cell->imgButton()->currentImage()->name(), "icon_hide");
    ASSERT_EQ(app.driver().tap(cell->imgButton()).failure, "");
    EXPECT_FALSE(field->isSecureTextEntry());
    EXPECT_EQ(cell->imgButton()->currentImage()->name(), "icon_open");
    ASSERT_EQ(app.driver().tap(cell->imgButton()).failure, "");
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_EQ(cell->imgButton()->currentImage()->name(), "hide");
}

class CodePasswordScreen : public testing::Test {
  protected:
    void SetUp() override {
        screen = openFromSettings<ChangePasswordVerifyVC>(app, "通过手机验证码修改");
        ASSERT_TRUE(screen);
    }
    // Seventy seconds outlasts the whole countdown (about 61 s after a code request). Its timer
    // has ended before app is destroyed.
    void TearDown() override { app.driver().advance(70); }

    PersonalApp app;
    std::shared_ptr<ChangePasswordVerifyVC> screen;
};

// A second code request before the first tick restarts the count instead of running a second
// timer beside it: one tick a second, 59 down to 0, then "重新获取".
TEST_F(CodePasswordScreen, TheCodeRequestCountsDownOnceAtATime) {
    app.server.route("user/sendmsg", {200, envelope("0000", {}, "发送成功")});
    ASSERT_EQ(app.driver().tapText("获取验证码"), "");
    ASSERT_TRUE(app.driver().waitForRequest("user/sendmsg"));
    const auto form = app.server.requests("user/sendmsg").at(0).form;
    EXPECT_EQ(form.at("sms_type"), "4");
    EXPECT_EQ(form.at("mobile"), "");
    EXPECT_EQ(form.at("token"), personaltest::kToken);
    EXPECT_FALSE(app.shownAlert());
    const auto& button = screen->getVerifyButton();
    EXPECT_EQ(screen->verifyLabel()->text(), "验证码已经发送到手机");
    // Right after a successful request the button turns grey but keeps its title. The count only
    // shows from the first tick.
    EXPECT_EQ(button->backgroundColor(), ui::Color::rgb(204, 204, 204));
    EXPECT_EQ(button->currentTitle(), "获取验证码");

    app.driver().advance(0.5);
    ASSERT_EQ(app.driver().tapText("获取验证码"), "");
    ASSERT_TRUE(app.driver().waitForRequests("user/sendmsg", 2));
    struct Step {
        double after;
        std::string title;
        bool takesTaps;
    };
    // Counted from the second tap, the step times add up to 0.9, 1.0, 2.0, 60.0, 60.9 and 61.0 s.
    // At 0.9 s the title is unchanged, although a timer left from the first tap 0.5 s earlier
    // would already have ticked; this is how the test shows the restart. "0s" holds for a full
    // second before "重新获取".
    const Step steps[] = {{0.9, "获取验证码", true},  {0.1, "已发送(59s)", false},
                          {1, "已发送(58s)", false},  {58, "已发送(0s)", false},
                          {0.9, "已发送(0s)", false}, {0.1, "重新获取", true}};
    double elapsed = 0;
    for (const auto& step : steps) {
        app.driver().advance(step.after);
        elapsed += step.after;
        SCOPED_TRACE(elapsed);
        EXPECT_EQ(button->currentTitle(), step.title);
        EXPECT_EQ(button->isUserInteractionEnabled(), step.takesTaps);
        // A finger on the counting button reaches nothing, not even the row behind it.
        if (!step.takesTaps) {
            // A non-empty result means the tap found nothing to act on.
            EXPECT_NE(app.driver().tapText(step.title), "");
        }
    }
    // Taps on the counting button sent nothing: only the two taps made before the count reached
    // the server.
    EXPECT_EQ(app.server.requests("user/sendmsg").size(), 2u);
    EXPECT_EQ(button->backgroundColor(), ThemeBlue());
    EXPECT_FALSE(screen->isCountingDown());
    EXPECT_EQ(screen->verifyLabel()->text(), "验证码已经发送到手机");
}

TEST_F(CodePasswordScreen, ARefusedCodeRequestShowsWhyAndDoesNotCount) {
    app.server.route("user/sendmsg", {200, envelope("1009", {}, "发送过于频繁")});
    ASSERT_EQ(app.driver().tapText("获取验证码"), "");
    ASSERT_TRUE(app.driver().waitForRequest("user/sendmsg"));
    EXPECT_EQ(app.shownMessage(), "发送过于频繁");
    EXPECT_FALSE(screen->isCountingDown());
    EXPECT_EQ(screen->verifyLabel()->text(), "");
}

// Once popped, the screen is kept alive by its countdown alone. It still exists 30 s after the
// request and is freed by 61 s, when the count has ended.
TEST_F(CodePasswordScreen, ALeftScreenLivesUntilItsCountdownEndsAndNoLonger) {
    app.server.route("user/sendmsg", {200, success({})});
    ASSERT_EQ(app.driver().tapText("获取验证码"), "");
    ASSERT_TRUE(app.driver().waitForRequest("user/sendmsg"));
    std::weak_ptr<ChangePasswordVerifyVC> left = screen;
    screen.reset();
    app.personalStack()->popViewControllerAnimated(false);
    app.driver().advance(30);
    EXPECT_FALSE(left.expired());
    app.driver().advance(31);
    EXPECT_TRUE(left.expired());
}

TEST_F(CodePasswordScreen, ChecksTheCodeFirstThenThePassword) {
    struct Case {
        std::string code, password, message;
    };
    // The code is checked first: a 5-digit code fails on the code even with a valid password. Only
    // a 6-digit code lets the password check, and its length message, be reached.
    const Case cases[] = {
        {"", "", "验证码格式错误"},
        {"12345", "newpass1", "验证码格式错误"},
        {"123456", "12345", kLengthMessage},
        {"123456", "", kLengthMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code + " / " + c.password);
        for (auto* placeholder : {"验证码", "新密码"}) {
            if (auto f = app.driver().findField(placeholder)) f->setText("");
        }
        if (!c.code.empty()) {
            ASSERT_EQ(app.driver().typeInto("验证码", c.code), "");
        }
        if (!c.password.empty()) {
            ASSERT_EQ(app.driver().typeInto("新密码", c.password), "");
        }
        ASSERT_EQ(app.driver().tapText("确认修改"), "");
        EXPECT_EQ(app.shownMessage(), c.message);
        app.driver().advance(1.5);
    }
    // No case sent a request to the code-based reset.
    EXPECT_TRUE(app.server.requests("personal/resetpwdbycode").empty());
}

TEST_F(CodePasswordScreen, SendsTheCodeAndTheHashedPasswordThenGoesBack) {
    app.server.route("personal/resetpwdbycode", {200, envelope("0000", {}, "密码已修改")});
    // A seventh digit does not stay.
    ASSERT_EQ(app.driver().typeInto("验证码", "1234567"), "");
    EXPECT_EQ(app.driver().findField("123456")->text(), "123456");
    ASSERT_EQ(app.driver().typeInto("新密码", "newpass1"), "");
    ASSERT_EQ(app.driver().tapText("确认修改"), "");
    ASSERT_TRUE(app.driver().waitForRequest("personal/resetpwdbycode"));
    const auto form = app.server.requests("personal/resetpwdbycode").at(0).form;
    EXPECT_EQ(form.at("code"), "123456");
    EXPECT_EQ(form.at("newpassword"), kNewpass1Hash);
    EXPECT_EQ(form.at("token"), personaltest::kToken);
    EXPECT_EQ(app.shownMessage(), "密码已修改");
    // As on the old-password screen, the success returns to the settings list after 3 s.
    app.driver().advance(3);
    EXPECT_TRUE(app.topAs<SettingTableViewController>());
}

}  // namespace

// The nickname screen: its input rules, the one request per tap, and what a success writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/personal/ChangeNickNameVC.h"
#include "platform/core/RunLoop.h"
#include "tests/app/personal/PersonalTestSupport.h"

namespace {

using personaltest::envelope;
using personaltest::PersonalApp;
using personaltest::success;

class NicknameScreen : public testing::Test {
  protected:
    void SetUp() override {
        app.open();
        screen = std::make_shared<ChangeNickNameVC>();
        screen->setSaveBlock([this](const std::string& name) { saved.push_back(name); });
        app.personalStack()->pushViewController(screen, true);
        app.driver().runPending();
    }
    void TearDown() override { app.driver().advance(5); }

    std::string type(const std::string& text) { return app.driver().typeInto("昵称", text); }

    PersonalApp app;
    std::shared_ptr<ChangeNickNameVC> screen;
    std::vector<std::string> saved;
};

TEST_F(NicknameScreen, RefusesLongOrForeignTextsWithTheirMessages) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"abcdefghijk", "昵称过长"},                      // 11 units
        {"一二三四五六七八九十a", "昵称过长"},
        {"ab cd", "昵称只能由中文、字母或数字组成"},      // a space
        {"名字!", "昵称只能由中文、字母或数字组成"},
        {"😀", "昵称只能由中文、字母或数字组成"},         // outside the CJK range, 2 units
        {"ｂ", "昵称只能由中文、字母或数字组成"},         // full-width letter
    };
    for (const auto& c : cases) {
        screen->nickTextField()->setText("");
        ASSERT_EQ(type(c.text), "");
        ASSERT_EQ(app.driver().tapText("保存"), "");
        EXPECT_EQ(app.shownMessage(), c.message) << c.text;
        app.driver().advance(1.5);
        EXPECT_FALSE(app.shownAlert()) << c.text;
    }
    EXPECT_TRUE(app.server.requests("personal/resetnickname").empty());
}

TEST(NicknameRule, AcceptsLettersDigitsAndTheCjkBlock) {
    for (const char* text : {"张三丰1234", "一二三四五六七八九十", "Ab9", "龥一"}) {
        EXPECT_TRUE(isNickNameText(text)) << text;
    }
    for (const char* text : {"", "a_b", "〇", "龦", "é"}) {
        EXPECT_FALSE(isNickNameText(text)) << text;
    }
}

// "保存" stays active: each tap sends, before the reply and after a success alike. Each
// success stores and hands back the text it sent, 3.0 s after its reply.
TEST_F(NicknameScreen, EachTapSendsAndTheSentTextIsWhatIsSaved) {
    app.server.route("personal/resetnickname", {200, envelope("0000", {}, "修改成功")});
    ASSERT_EQ(type("张三丰1234"), "");
    ASSERT_EQ(app.driver().tapText("保存"), "");
    EXPECT_TRUE(screen->headView()->rightBtn()->isEnabled());
    // Edited while the request is out: the sent text still wins.
    screen->nickTextField()->setText("别的");
    ASSERT_TRUE(app.driver().waitForRequest("personal/resetnickname"));
    // Times are taken from the replies: a finger step first lets the screen come to rest (the
    // message box fading out), which moves the clock too.
    auto& loop = ns::RunLoop::main();
    const double firstAnswered = loop.now();

    auto requests = app.server.requests("personal/resetnickname");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].form.at("nick_name"), "张三丰1234");
    EXPECT_EQ(requests[0].form.at("token"), personaltest::kToken);
    EXPECT_EQ(app.shownMessage(), "修改成功");
    EXPECT_EQ(UserInfo::read()->nick_name, "张三丰1234");
    EXPECT_EQ(UserInfo::read()->token, personaltest::kToken);

    // After the success, once its message has gone, "保存" still sends, with what the field
    // holds now.
    app.driver().advance(1.5);
    EXPECT_TRUE(screen->headView()->rightBtn()->isEnabled());
    ASSERT_EQ(app.driver().tapText("保存"), "");
    ASSERT_TRUE(app.driver().waitForRequests("personal/resetnickname", 2));
    const double secondAnswered = loop.now();
    requests = app.server.requests("personal/resetnickname");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].form.at("nick_name"), "别的");
    EXPECT_EQ(UserInfo::read()->nick_name, "别的");

    // Each success hands back its own text 3.0 s after its reply; the first goes back, the
    // second has nothing to pop.
    app.driver().advance(firstAnswered + 2.9 - loop.now());
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(app.top(), screen);
    app.driver().advance(0.1);
    EXPECT_EQ(saved, std::vector<std::string>{"张三丰1234"});
    EXPECT_NE(app.top(), screen);
    const auto revealed = app.top();
    app.driver().advance(secondAnswered + 3.0 - loop.now());
    EXPECT_EQ(saved, (std::vector<std::string>{"张三丰1234", "别的"}));
    EXPECT_EQ(app.top(), revealed);
}

TEST_F(NicknameScreen, AnEmptyNicknameIsSentAndStoredButNeverHandedBack) {
    app.server.route("personal/resetnickname", {200, envelope("0000", {}, "修改成功")});
    ASSERT_EQ(app.driver().tapText("保存"), "");
    ASSERT_TRUE(app.driver().waitForRequest("personal/resetnickname"));
    EXPECT_EQ(app.server.requests("personal/resetnickname").at(0).form.at("nick_name"), "");
    EXPECT_EQ(UserInfo::read()->nick_name, "");
    app.driver().advance(3.5);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(app.top(), screen);
}

TEST_F(NicknameScreen, ARefusalShowsTheServersMessageAndLetsTheUserTryAgain) {
    app.server.route("personal/resetnickname", {200, envelope("1002", {}, "昵称已被占用")});
    ASSERT_EQ(type("小明"), "");
    ASSERT_EQ(app.driver().tapText("保存"), "");
    ASSERT_TRUE(app.driver().waitForRequest("personal/resetnickname"));
    EXPECT_EQ(app.shownMessage(), "昵称已被占用");
    EXPECT_FALSE(UserInfo::read()->nick_name);
    app.driver().advance(1.5);
    EXPECT_TRUE(screen->headView()->rightBtn()->isEnabled());
    ASSERT_EQ(app.driver().tapText("保存"), "");
    ASSERT_TRUE(app.driver().waitForRequests("personal/resetnickname", 2));
    app.driver().advance(3.5);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(app.top(), screen);
}

}  // namespace

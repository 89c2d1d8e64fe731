// The message page: what it asks the server and which addresses its web view loads.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/frame/ScreenFactories.h"
#include "app/personal/NewDetailViewController.h"
#include "tests/app/personal/PersonalTestSupport.h"

namespace {

using personaltest::envelope;
using personaltest::PersonalApp;
using personaltest::success;

class MessagePage : public testing::Test {
  protected:
    // Opens the page the way another tab does, through the wired factory, with an identifier;
    // or else made plainly, with none.
    std::shared_ptr<NewDetailViewController> open(std::optional<std::string> ids) {
        app.open();
        auto page = ids ? ScreenFactories::shared().makeMessagePage(*ids)
                        : std::make_shared<NewDetailViewController>();
        app.personalStack()->pushViewController(page, true);
        test::require(app.driver().waitForRequest("personal/msgdetail"), "the message answered");
        return std::dynamic_pointer_cast<NewDetailViewController>(page);
    }
    void TearDown() override { app.driver().advance(2); }

    PersonalApp app;
};

TEST_F(MessagePage, AsksForTheMessageAndShowsItsPageBelowTheTitleBar) {
    const std::string address = app.server.baseUrl() + "/msg/12.html";
    app.server.route("personal/msgdetail", {200, success({{"msgdetail_url", address}})});
    app.server.route("/msg/12.html",
                     {200, "<html><body><p>第十二条消息的正文</p></body></html>",
                      {{"Content-Type", "text/html; charset=utf-8"}}});
    auto page = open("12");
    ASSERT_TRUE(page);
    const auto requests = app.server.requests("personal/msgdetail");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].form.at("id"), "12");
    EXPECT_EQ(requests[0].form.at("token"), personaltest::kToken);
    EXPECT_EQ(app.driver().expectText("消息详情"), "");

    ASSERT_TRUE(page->webView());
    EXPECT_EQ(page->webView()->lastRequestURL(), address);
    // The engine loads the page on its own clock, which takes a while on a busy machine.
    ASSERT_TRUE(app.driver().waitForText("第十二条消息的正文", 40));
    // All of the page can be scrolled into view: it ends at the screen's bottom.
    const auto frame = page->webView()->frame();
    EXPECT_EQ(frame.y, 64);
    EXPECT_EQ(frame.y + frame.height, 667);
    EXPECT_EQ(frame.width, 375);

    ASSERT_EQ(app.driver().tap(app.driver().findByClass<HeaderView>().at(0)->leftButton()).failure,
              "");
    EXPECT_NE(app.top(), page);
}

TEST_F(MessagePage, WithoutAnIdentifierItAsksWithAnEmptyOne) {
    app.server.route("personal/msgdetail", {200, envelope("1001", {}, "消息不存在")});
    auto page = open(std::nullopt);
    EXPECT_EQ(app.server.requests("personal/msgdetail").at(0).form.at("id"), "");
    EXPECT_EQ(app.shownMessage(), "消息不存在");
    EXPECT_FALSE(page->webView());
}

TEST(MessagePageAddress, OnlyWebAddressesAreLoaded) {
    struct Case {
        std::string address;
        bool loads;
    };
    const Case cases[] = {
        {"/m?id=3", true},  // on the fixture server
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"vantoro://open", false},
        {"data:text/html,<b>x</b>", false},
    };
    for (const auto& c : cases) {
        PersonalApp one;
        const std::string address =
            c.address.front() == '/' ? one.server.baseUrl() + c.address : c.address;
        one.server.route("personal/msgdetail", {200, success({{"msgdetail_url", address}})});
        one.open();
        auto page = std::make_shared<NewDetailViewController>();
        page->setIds("7");
        one.personalStack()->pushViewController(page, true);
        ASSERT_TRUE(one.driver().waitForRequest("personal/msgdetail"));
        ASSERT_TRUE(page->webView()) << c.address;
        EXPECT_EQ(page->webView()->lastRequestURL(), c.loads ? address : "") << c.address;
    }
}

}  // namespace

// The article page: its request, its web page, the like button and closing.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/home/IndustryDetailsViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/home/HomeTestSupport.h"

namespace {

using hometest::HomeApp;
using hometest::success;

// Holds the page and what its support block last received; the optional stays empty until the
// block runs, and it sits behind a shared pointer so the block captured inside the page still
// reaches it after `Article` is returned by value.
struct Article {
    std::shared_ptr<IndustryDetailsViewController> page;
    std::shared_ptr<std::optional<bool>> closedWith = std::make_shared<std::optional<bool>>();
};

// Presents the page over the selected tab as a list does, and waits for the article reply.
Article presentArticle(HomeApp& app, const std::string& count = "5") {
    Article article;
    article.page = std::make_shared<IndustryDetailsViewController>();
    article.page->setDetailNewsId("n-42");
    article.page->setCount(count);
    // The block captures the shared optional, not the `Article`, so each call writes where the
    // test reads `closedWith`.
    article.page->setSupportBlock([closed = article.closedWith](bool liked) { *closed = liked; });
    app.tabBar()->selectedViewController()->presentViewController(article.page, true);
    // Stops the test unless the page's "trade/news" request reaches the server.
    test::require(app.driver().waitForRequest("trade/news"), "the article answered");
    return article;
}

// Builds the success payload for "trade/news"; with the default empty `url` the page gets no
// address to load.
nlohmann::json articleData(const std::string& isLiked = "0", const std::string& url = "") {
    return {{"url", url},
            {"is_liked", isLiked},
            {"title", "文章标题"},
            {"brief", "摘要"},
            {"img", "http://127.0.0.1:1/p.png"}};
}

// Gives the name of the Normal-state image, or an empty string when there is none, so a button
// without an image fails the comparison instead of dereferencing null.
std::string imageName(const std::shared_ptr<ui::Button>& button) {
    auto image = button->imageForState(ui::ControlState::Normal);
    return image ? image->name() : "";
}

TEST(ArticlePage, AsksForTheArticleAndShowsItsPageBetweenTheBars) {
    HomeApp app;
    app.server.route("trade/news",
                     {200, success(articleData("0", app.pageURL("article.html")))});
    auto& driver = app.launchSignedIn();
    auto article = presentArticle(app);

    auto requests = app.server.requests("trade/news");
    ASSERT_EQ(requests.size(), 1u);
    // Comparing whole maps makes any missing or extra form field fail, not just a wrong value.
    EXPECT_EQ(requests[0].form, (std::map<std::string, std::string>{{"appid", "1"},
                                                                   {"newsId", "n-42"},
                                                                   {"phone_system", "2"},
                                                                   {"route", "trade/news"},
                                                                   {"token", hometest::kToken},
                                                                   {"version_code", "1"}}));
    // `expectText` returns an empty string when the text is found, so each check compares against
    // "".
    EXPECT_EQ(driver.expectText("文章"), "");
    EXPECT_EQ(driver.expectText("分享"), "");
    ASSERT_TRUE(article.page->webView());
    ASSERT_TRUE(driver.waitForText("文章正文：本周市场整体平稳，投资者关注政策走向。"));
    driver.window()->layoutIfNeeded();
    const auto webFrame = article.page->webView()->frame();
    // The web view sits between the 64-point title bar and a 49-point bar at the bottom of a
    // 667-point screen, so it ends at 618.
    EXPECT_DOUBLE_EQ(webFrame.y, 64);
    EXPECT_DOUBLE_EQ(webFrame.maxY(), 667 - 49);
    // The title is the count passed in, "5" by default.
    EXPECT_EQ(article.page->supportBtn()->currentTitle(), "5");
    EXPECT_EQ(imageName(article.page->supportBtn()), "icon_good_normal");
}

TEST(ArticlePage, RefusedArticleKeepsOnlyTheTitleBarAndClosesWithoutALike) {
    HomeApp app;
    app.server.route("trade/news", {200, hometest::envelope("1001", nullptr, "文章不存在")});
    auto& driver = app.launchSignedIn();
    auto article = presentArticle(app);

    EXPECT_EQ(driver.expectText("文章不存在"), "");
    EXPECT_FALSE(article.page->webView());
    EXPECT_FALSE(driver.find("分享"));
    driver.advance(1.5);
    ASSERT_TRUE(driver.tap(article.page->headView()->leftButton()));
    // No like happened, so closing hands the block false.
    EXPECT_EQ(*article.closedWith, std::optional<bool>(false));
    EXPECT_FALSE(article.page->presentingViewController());
}

// What one tap on the like button leads to, by what the server and the article say.
TEST(ArticlePage, LikeShowsLikedOnlyWhenTheServerTakesIt) {
    // `likeRequests` is how many "trade/liked" requests the tap must send; `title` and `image` are
    // the button afterwards; an empty `message` means no text is checked.
    struct Case {
        const char* name;
        std::string isLiked;
        std::string count;
        test::RouteReply likeReply;
        size_t likeRequests;
        std::string title;
        std::string image;
        std::string message;
    };
    // Worked cases: an accepted like turns 5 into 6; "abc" counts as zero, so it becomes 1; a
    // refusal or a 500 keeps 5 and the normal image, and only the refusal shows its message; an
    // article liked before sends nothing and stays selected.
    const Case cases[] = {
        {"accepted", "0", "5", {200, success({})}, 1, "6", "icon_good_selected", ""},
        {"count not a number", "0", "abc", {200, success({})}, 1, "1", "icon_good_selected", ""},
        {"refused", "0", "5", {200, hometest::envelope("2001", nullptr, "点赞失败")}, 1, "5",
         "icon_good_normal", "点赞失败"},
        {"transport failure", "0", "5", {500, "oops"}, 1, "5", "icon_good_normal", ""},
        {"liked before", "1", "5", {200, success({})}, 0, "5", "icon_good_selected",
         "您已经点过赞了"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HomeApp app;
        app.server.route("trade/news", {200, success(articleData(c.isLiked))});
        app.server.route("trade/liked", c.likeReply);
        auto& driver = app.launchSignedIn();
        auto article = presentArticle(app, c.count);

        ASSERT_TRUE(driver.tap(article.page->supportBtn()));
        // Waits only when a request is expected, since for "liked before" none comes and the wait
        // would fail.
        if (c.likeRequests) {
            ASSERT_TRUE(driver.waitForRequest("trade/liked"));
        }
        const auto likes = app.server.requests("trade/liked");
        ASSERT_EQ(likes.size(), c.likeRequests);
        if (!likes.empty()) {
            EXPECT_EQ(likes[0].form.at("newsId"), "n-42");
            EXPECT_EQ(likes[0].form.at("token"), hometest::kToken);
        }
        EXPECT_EQ(article.page->supportBtn()->currentTitle(), c.title);
        EXPECT_EQ(imageName(article.page->supportBtn()), c.image);
        if (!c.message.empty()) {
            EXPECT_EQ(driver.expectText(c.message), "");
        }
        driver.advance(1.5);

        ASSERT_TRUE(driver.tap(article.page->headView()->leftButton()));
        // Every case, refused and failed ones included, expects the block to get true on close.
        EXPECT_EQ(*article.closedWith, std::optional<bool>(true));
    }
}

// After an accepted like, a second tap only shows the already-liked message; the count stays at 6
// and the server still holds one request.
TEST(ArticlePage, SecondTapOnALikedArticleSendsNothing) {
    HomeApp app;
    app.server.route("trade/news", {200, success(articleData())});
    app.server.route("trade/liked", {200, success({})});
    auto& driver = app.launchSignedIn();
    auto article = presentArticle(app);

    ASSERT_TRUE(driver.tap(article.page->supportBtn()));
    ASSERT_TRUE(driver.waitForRequest("trade/liked"));
    ASSERT_TRUE(driver.tap(article.page->supportBtn()));
    EXPECT_EQ(driver.expectText("您已经点过赞了"), "");
    driver.advance(1.5);
    EXPECT_EQ(app.server.requests("trade/liked").size(), 1u);
    EXPECT_EQ(article.page->supportBtn()->currentTitle(), "6");
}

}  // namespace

// The article page's share sheet: opening and closing it, and what each target hands over.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/frame/AppConfig.h"
#include "app/home/IndustryDetailsViewController.h"
#include "platform/core/BackgroundPool.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "tests/app/home/HomeTestSupport.h"
#include "tests/support/DrawnScreen.h"

namespace {

using hometest::HomeApp;
using hometest::success;

const nlohmann::json kArticle{{"url", "http://a.example/news/7"},
                              {"title", "文章标题"},
                              {"brief", "摘要"}};

class ShareSheet : public testing::Test {
  protected:
    // The article page over the home tab, its reply handled.
    void open(const std::set<std::string>& installedSchemes, std::string url = "",
              std::string img = "") {
        auto article = kArticle;
        if (!url.empty()) article["url"] = url;
        // The page fetches its picture from the fixture server.
        app->server.route(kPicturePath, pictureReply());
        article["img"] = img.empty() ? pictureURL() : img;
        app->server.route("trade/news", {200, success(article)});
        auto& driver = app->launchSignedIn();
        ui::Application::shared().setInstalledSchemesForTesting(installedSchemes);
        page = std::make_shared<IndustryDetailsViewController>();
        page->setDetailNewsId("7");
        page->setCount("3");
        app->tabBar()->selectedViewController()->presentViewController(page, true);
        ASSERT_TRUE(driver.waitForRequest("trade/news"));
        ASSERT_EQ(driver.tapText("分享"), "");
    }
    static constexpr const char* kPicturePath = "/pictures/p.png";
    std::string pictureURL() const { return app->server.baseUrl() + kPicturePath; }
    static test::RouteReply pictureReply() {
        std::ifstream file(ns::Bundle::main().resourceRoot() / "images" / "placeholder@2x.png",
                           std::ios::binary);
        return {200, std::string(std::istreambuf_iterator<char>(file), {}),
                {{"Content-Type", "image/png"}}};
    }
    // A new app for the next case; the old one goes first.
    void fresh() {
        app = nullptr;
        page = nullptr;
        app = std::make_unique<HomeApp>();
    }
    std::shared_ptr<ui::View> sheet() const {
        return page->view()->viewWithTag(IndustryDetailsViewController::kShareSheetTag);
    }
    const std::vector<share::SocialShare::Post>& posts() const {
        return share::SocialShare::shared().posts();
    }
    // Taps a target's picture, as a finger would.
    void tapTarget(int imageTag) {
        auto image = app->driver().findByTag(imageTag);
        ASSERT_TRUE(image);
        auto tapped = app->driver().tap(image);
        ASSERT_TRUE(tapped) << tapped.failure;
    }

    std::unique_ptr<HomeApp> app = std::make_unique<HomeApp>();
    std::shared_ptr<IndustryDetailsViewController> page;
};

TEST_F(ShareSheet, SlidesUpOverTheWholePageWithFourTargetsAndCancel) {
    open({}, app->server.baseUrl() + "/pages/article.html");
    auto& driver = app->driver();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->frame(), (ui::Rect{0, -177, 375, 667 + 200}));
    ASSERT_TRUE(driver.waitForText("文章正文：本周市场整体平稳，投资者关注政策走向。"));
    test::letScreenRest(driver);
    EXPECT_TRUE(driver.snapshot(frametest::snapshotFolder() / "article_share.png"));
    for (const char* label : {"微信好友", "微信朋友圈", "腾讯QQ", "新浪微博", "取消"}) {
        EXPECT_EQ(test::drawnOnScreen(driver, label), "") << label;
    }
    // The share button is covered while the sheet is up.
    auto shareButton = driver.find("分享");
    ASSERT_TRUE(shareButton);
    EXPECT_FALSE(driver.tap(shareButton));
    // The finger fell on the dimmed area instead, which slides the sheet out.
    driver.advance(0.3);
    EXPECT_FALSE(sheet());
}

TEST_F(ShareSheet, CancelAndTheDimmedAreaSlideItOutAndRemoveIt) {
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "dimmed area");
        open({});
        auto& driver = app->driver();
        if (cancel) {
            ASSERT_EQ(driver.tapText("取消"), "");
        } else {
            // Its middle lies above the panels.
            ASSERT_TRUE(driver.tap(sheet()));
        }
        ASSERT_TRUE(sheet());
        EXPECT_EQ(sheet()->frame().y, 0);
        driver.advance(0.29);
        EXPECT_TRUE(sheet());
        driver.advance(0.02);
        EXPECT_FALSE(sheet());
        fresh();
    }
}

TEST_F(ShareSheet, EachTargetPostsTheArticleToItsClient) {
    const auto& sharing = AppConfig::sharing();
    open({"wechat", "mqqapi", "sinaweibosso"});
    struct Case {
        int imageTag;
        std::string type, content, link, title;
    };
    const Case cases[] = {
        {1, "wxsession", "摘要", "http://a.example/news/7", "文章标题"},
        {2, "wxtimeline", "摘要", "http://a.example/news/7", "文章标题"},
        {3, "qq", "摘要", "http://a.example/news/7", "文章标题"},
        {4, "sina", "摘要http://a.example/news/7", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        tapTarget(c.imageTag);
        ASSERT_FALSE(posts().empty());
        const auto& post = posts().back();
        EXPECT_EQ(post.shareTypes, std::vector<std::string>{c.type});
        EXPECT_EQ(post.content, c.content);
        EXPECT_EQ(post.imageURL, pictureURL());
        EXPECT_EQ(post.link, c.link);
        EXPECT_EQ(post.title, c.title);
        EXPECT_EQ(post.presenter.lock(), page);
        // The sheet stays open after a share.
        EXPECT_TRUE(sheet());
    }
    EXPECT_EQ(posts().size(), 4u);
    EXPECT_TRUE(ui::Application::shared().canOpenURL("wechat://" + sharing.weChatAppId));
}

// Reading an article asks for nothing but its page: the article's picture is fetched into the
// image cache when a target is tapped, whether or not the target's client is there. A share
// while it is still on its way keeps that one download; a share after it landed finds it in
// the cache.
TEST_F(ShareSheet, TheArticlesPictureIsFirstAskedForWhenATargetIsTapped) {
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "the clients are there" : "no client is there");
        const std::string path = "/pictures/article.png";
        const std::string picture = app->server.baseUrl() + path;
        test::HeldReplies held;
        app->server.route(path, held.handler());
        open(installed ? std::set<std::string>{"wechat", "mqqapi", "sinaweibosso"}
                       : std::set<std::string>{},
             "", picture);
        auto& loop = ns::RunLoop::main();
        auto& cache = ui::ImageCache::shared();
        // The reply is handled and the sheet is up; every disk lookup has ended, so whatever
        // the page asked for would be on the wire or waiting in the cache by now.
        ASSERT_TRUE(app->driver().waitForText("微信好友"));
        ASSERT_TRUE(ns::BackgroundPool::shared().waitUntilWorkDone(10));
        loop.runPending();
        EXPECT_EQ(cache.pendingLoadCount(), 0u);
        EXPECT_EQ(cache.downloadCount(), 0u);
        EXPECT_TRUE(app->server.requests(path).empty());

        // A missing client's message goes after 1.5 s, freeing the sheet for the next tap.
        auto share = [&](int imageTag) {
            tapTarget(imageTag);
            if (!installed) app->driver().advance(1.5);
        };
        share(1);
        ASSERT_TRUE(held.waitForArrivals(1)) << "asked for at the share";
        share(4);
        EXPECT_EQ(cache.downloadCount(), 1u) << "the second share keeps the first download";
        EXPECT_EQ(posts().size(), installed ? 2u : 0u);
        held.release(0, pictureReply());
        ASSERT_TRUE(loop.waitUntil(
            [&] { return cache.imageFromMemoryCache(picture) != nullptr; }, 10));
        share(2);
        EXPECT_EQ(cache.downloadCount(), 0u);
        EXPECT_EQ(app->server.requests(path).size(), 1u);
        fresh();
    }
}

TEST_F(ShareSheet, MissingClientsAreNamedAndNothingIsShared) {
    struct Case {
        std::set<std::string> installed;
        int imageTag;
        const char* message;
    };
    const Case cases[] = {
        {{"mqqapi", "sinaweibosso"}, 1, "没有安装微信"},
        {{"mqqapi", "sinaweibosso"}, 2, "没有安装微信"},
        {{"wechat", "sinaweibosso"}, 3, "没有安装QQ"},
        {{"wechat", "mqqapi"}, 4, "没有安装微博"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        open(c.installed);
        tapTarget(c.imageTag);
        EXPECT_EQ(app->driver().expectText(c.message), "");
        EXPECT_TRUE(posts().empty());
        app->driver().advance(1.5);
        EXPECT_TRUE(sheet());
        fresh();
    }
}

}  // namespace

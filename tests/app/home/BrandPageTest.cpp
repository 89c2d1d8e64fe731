// The brand introduction page.

#include <gtest/gtest.h>

#include "app/home/BrandIntroductionVC.h"
#include "app/home/HomeViewController.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/home/HomeTestSupport.h"
#include "tests/support/DrawnScreen.h"

namespace {

using hometest::HomeApp;
using hometest::success;

// Opens the page with the home screen's brand button.
std::shared_ptr<BrandIntroductionVC> pushBrandPage(HomeApp& app) {
    // The selected tab is a navigation stack whose bottom is the home screen; after the tap its
    // top is the brand page, or null if the cast fails.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
        app.tabBar()->selectedViewController());
    auto home = std::dynamic_pointer_cast<HomeViewController>(navigation->viewControllers().front());
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
    // yields a value.
    EXPECT_TRUE(app.driver().tap(home->headerView()->modularView()->BrandIntroductionBtn()));
    return std::dynamic_pointer_cast<BrandIntroductionVC>(navigation->topViewController());
}

TEST(BrandPage, ShowsTheBrandPageBelowItsTitleBar) {
    HomeApp app;
    // The reply is built per request, so the page address comes from the running app's server.
    app.server.route("brand/introduce", [&app](const test::RecordedRequest&) {
        return test::RouteReply(200, success({{"brand_url", app.pageURL("brand.html")}}));
    });
    auto& driver = app.launchSignedIn();
    auto page = pushBrandPage(app);
    ASSERT_TRUE(driver.waitForRequest("brand/introduce"));

    const auto requests = app.server.requests("brand/introduce");
    ASSERT_EQ(requests.size(), 1u);
    // Unlike the article request, this form carries no news id: five fields in all.
    EXPECT_EQ(requests[0].form, (std::map<std::string, std::string>{{"appid", "1"},
                                                                   {"phone_system", "2"},
                                                                   {"route", "brand/introduce"},
                                                                   {"token", hometest::kToken},
                                                                   {"version_code", "1"}}));
    EXPECT_EQ(driver.expectText("品牌介绍"), "");
    ASSERT_TRUE(page->webView());
    // Full width, from under the 64-point title bar down to the screen's bottom, 603 points tall.
    EXPECT_EQ(page->webView()->frame(), (ui::Rect{0, 64, 375, 667 - 64}));
    ASSERT_TRUE(driver.waitForText("品牌正文：专注为个人投资者提供资讯与服务。"));
    ASSERT_TRUE(driver.waitForContent());
    test::letScreenRest(driver);
    EXPECT_TRUE(driver.snapshot(frametest::snapshotFolder() / "brand.png"));
    EXPECT_EQ(test::drawnOnScreen(driver, "品牌介绍"), "");
    // The page the engine drew fills its view under the title bar.
    EXPECT_GT(test::pixelsDrawnBy(*driver.window(), *page->webView()), 500u);
}

TEST(BrandPage, RefusalShowsTheMessageOverAWhitePage) {
    HomeApp app;
    // Code 1002 is a refusal; its message must show and no web view may be made.
    app.server.route("brand/introduce", {200, hometest::envelope("1002", nullptr, "暂无介绍")});
    auto& driver = app.launchSignedIn();
    auto page = pushBrandPage(app);
    ASSERT_TRUE(driver.waitForRequest("brand/introduce"));
    EXPECT_EQ(driver.expectText("暂无介绍"), "");
    EXPECT_FALSE(page->webView());
    driver.advance(1.5);
}

TEST(BrandPage, BackLeavesAtOnceAndALateReplyShowsNothing) {
    HomeApp app;
    test::HeldReplies late;
    app.server.route("brand/introduce", late.handler());
    auto& driver = app.launchSignedIn();
    auto page = pushBrandPage(app);
    // Waits until the request is held at the server, so the back tap comes while the reply is
    // still out.
    ASSERT_TRUE(late.waitForArrivals(1));
    ASSERT_TRUE(driver.tap(page->headView()->leftButton()));
    // A page with no navigation controller has been popped at once, without waiting for the reply.
    EXPECT_FALSE(page->navigationController());
    late.release(0, {200, success({{"brand_url", "http://127.0.0.1:1/x"}})});
    ASSERT_TRUE(driver.waitForRequest("brand/introduce"));
    // The reply came after the page left, and the page must not have been put back on screen.
    EXPECT_FALSE(page->view()->window());
}

TEST(BrandPage, AnAddressThatIsNoWebAddressLoadsNothing) {
    HomeApp app;
    // An address whose scheme is not a web one still makes the web view, but it must stay at no
    // address and never start loading.
    app.server.route("brand/introduce", {200, success({{"brand_url", "file:///etc/passwd"}})});
    auto& driver = app.launchSignedIn();
    auto page = pushBrandPage(app);
    ASSERT_TRUE(driver.waitForRequest("brand/introduce"));
    ASSERT_TRUE(page->webView());
    EXPECT_EQ(page->webView()->currentURL(), "");
    EXPECT_FALSE(page->webView()->isLoading());
}

}  // namespace

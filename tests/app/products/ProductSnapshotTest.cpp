#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "app/products/ProductDetailViewController.h"
#include "platform/ui/WebView.h"
#include "tests/app/products/ProductsTestSupport.h"
#include "tests/support/DrawnScreen.h"

using namespace producttest;

// Pictures of the product tab to look at: both card styles, the prompt, the questionnaire page,
// the result and the detail page on a 375 × 667 screen. Each picture is checked for what it
// must show: the texts drawn where they lie, the pages drawn by their web views.
TEST(ProductSnapshots, ProductTabGateAndDetail) {
    ProductApp app;
    const std::string banner = app.pageURL("banner.png");
    const std::string questionnaire = app.pageURL("questionnaire.html");
    auto list = products(1, 0, true);
    list[0]["product_img"] = banner;
    list[0]["product_intro"] = "稳盈一号 · 年化收益稳健 · 限时发售";
    for (const auto& product : products(4, 1)) list.push_back(product);
    app.server.route("evaluating/setscore", {200, success({{"type", "稳健型"},
                                                           {"content", "您的风险评测结果#msg#,适合中低风险的理财产品。"},
                                                           {"img_url", app.pageURL("banner.png")}})});
    app.server.route("product/detail", [&app](const test::RecordedRequest&) {
        return test::RouteReply{200, success({{"url", app.pageURL("detail.html")}})};
    });
    bool askForQuestionnaire = false;
    auto& driver = app.launchOnProducts([&](const test::RecordedRequest&) {
        return test::RouteReply{
            200, listPage(list, {{"is_evaluate", askForQuestionnaire ? "0" : "1"},
                                 {"evaluate_url", questionnaire}})};
    });
    const auto folder = frametest::snapshotFolder();
    // Leaves the picture, once the screen has come to rest, and checks that it shows each text.
    auto shoot = [&](const std::string& name, std::initializer_list<std::string> texts) {
        driver.letContentRest();
        EXPECT_TRUE(driver.snapshot(folder / ("products-" + name + ".png"))) << name;
        for (const auto& text : texts) EXPECT_EQ(test::drawnOnScreen(driver, text), "") << name;
    };
    // A page the engine drew shows in its web view (an empty or missing one would not).
    auto expectPageDrawn = [&](const std::shared_ptr<ui::WebView>& page) {
        ASSERT_TRUE(page);
        EXPECT_GT(test::pixelsDrawnBy(*driver.window(), *page), 500u);
    };
    ASSERT_TRUE(driver.waitForContent());
    ASSERT_GE(driver.answeredRequests("/pages/banner.png"), 1u);
    shoot("list", {"稳盈一号 · 年化收益稳健 · 限时发售", "产品2"});

    askForQuestionnaire = true;
    app.pullDown();
    ASSERT_TRUE(driver.waitForRequests("product/list", 3));
    shoot("prompt", {"好的,去填问卷"});

    ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
    ASSERT_TRUE(driver.waitForText("风险承受能力评测", kPageSeconds));
    ASSERT_TRUE(driver.waitForContent(kPageSeconds));
    shoot("questionnaire", {"风险承受能力评测"});
    expectPageDrawn(app.products()->webView());

    app.products()->webView()->evaluateJavaScript("sendToiOS('1:A,2:B')");
    ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", 1, kPageSeconds));
    shoot("result", {"确定"});

    ASSERT_EQ(driver.tapText("确定"), "");
    ASSERT_EQ(driver.tapText("产品2"), "");
    ASSERT_TRUE(driver.waitForText("稳盈一号产品详情", kPageSeconds));
    auto detail = std::dynamic_pointer_cast<ProductDetailViewController>(
        app.productStack()->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(driver.waitForContent(kPageSeconds));
    shoot("detail", {"稳盈一号产品详情"});
    expectPageDrawn(detail->webView());
}

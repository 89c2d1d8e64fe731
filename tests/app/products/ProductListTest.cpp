#include <gtest/gtest.h>

#include <atomic>

#include "app/products/ProductCardCell.h"
#include "app/products/ProductDetailViewController.h"
#include "tests/app/products/ProductsTestSupport.h"

using namespace producttest;

namespace {

// Answers page 1 with `firstPage` products and every later page with `laterPage` more.
test::FixtureServer::Handler pages(int firstPage, int laterPage = 0) {
    return [firstPage, laterPage](const test::RecordedRequest& request) {
        const int page = std::stoi(request.form.at("page"));
        if (page == 1) return test::RouteReply{200, listPage(products(firstPage))};
        return test::RouteReply{200, listPage(products(laterPage, firstPage + (page - 2) * 10))};
    };
}

}  // namespace

TEST(ProductList, AsksForPageOneTwiceWithTheSessionTokenAndShowsBothCardStyles) {
    ProductApp app;
    auto list = products(1, 0, true);
    list.push_back(products(1, 1)[0]);
    auto& driver = app.launchOnProducts([list](const test::RecordedRequest&) {
        return test::RouteReply{200, listPage(list)};
    });

    ASSERT_EQ(pagesAsked(app.server), (std::vector<std::string>{"1", "1"}));
    const auto form = app.server.requests("product/list").front().form;
    EXPECT_EQ(form.at("token"), kToken);
    EXPECT_EQ(form.at("pagesize"), "10");
    EXPECT_EQ(form.at("phone_system"), "2");

    // The featured card heads with the introduction, the compact card with the title.
    EXPECT_EQ(driver.expectText("介绍0"), "");
    EXPECT_EQ(driver.find("产品0"), nullptr);
    EXPECT_EQ(driver.expectText("产品1"), "");
    EXPECT_EQ(driver.find("介绍1"), nullptr);
    EXPECT_EQ(driver.findAll("起投: 1000元").size(), 2u);
    EXPECT_EQ(driver.findAll("期限: 90天").size(), 2u);
    EXPECT_EQ(driver.findAll("付息: 按月付息").size(), 2u);

    auto table = app.products()->tableView();
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).height, 176);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({1, 0}).height, 75);
    auto featured = std::dynamic_pointer_cast<ProductCellOne>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(featured, nullptr);
    EXPECT_DOUBLE_EQ(featured->backView()->frame().width, 347);
    EXPECT_DOUBLE_EQ(featured->backImage()->frame().height, 100);
    EXPECT_NEAR(featured->investlabel()->frame().width, 347.0 / 3, 1e-9);
    EXPECT_NE(std::dynamic_pointer_cast<ProdectCellTwo>(table->cellForRowAtIndexPath({1, 0})),
              nullptr);
}

TEST(ProductList, OddServerValuesShowAsEmptyAndNeverFailTheList) {
    ProductApp app;
    auto& driver = app.launchOnProducts([](const test::RecordedRequest&) {
        nlohmann::json list = nlohmann::json::array();
        list.push_back({{"product_title", "缺字段"}, {"mininvest", nullptr}, {"deadline", {1, 2}}});
        list.push_back("not a product");
        list.push_back({{"product_title", 42}, {"interest", 5.5}, {"ismajor", 1}});
        return test::RouteReply{200, listPage(list)};
    });

    auto screen = app.products();
    ASSERT_EQ(heldTitles(*screen), (std::vector<std::string>{"缺字段", "42"}));
    EXPECT_EQ(driver.expectText("起投: "), "");
    EXPECT_EQ(driver.expectText("期限: "), "");
    EXPECT_EQ(driver.expectText("付息: 5.5"), "");
    EXPECT_EQ(driver.find("起投: (null)"), nullptr);
    // A number 1 reads as "1": the featured card.
    EXPECT_TRUE(screen->dataSource()[1].isMajor());

    // A "data" that is not an object holds no list.
    app.server.route("product/list", {200, nlohmann::json{{"resCode", "0000"}, {"data", "x"}}.dump()});
    app.pullDown();
    ASSERT_TRUE(driver.waitForRequest("product/list", 3));
    EXPECT_TRUE(screen->dataSource().empty());
}

// The footer after the first page, and after page 2 brings 3 more to a full first page.
TEST(ProductList, FooterFollowsTheRowsHeld) {
    struct Case {
        int firstPage;
        bool hidden;
        std::string idleTitle;
    };
    for (const Case& c : std::vector<Case>{{0, true, ""},
                                          {4, true, ""},
                                          {5, false, "没有更多"},
                                          {7, false, "没有更多"},
                                          {9, false, "没有更多"},
                                          {10, false, "上拉加载"}}) {
        SCOPED_TRACE(c.firstPage);
        ProductApp app;
        app.launchOnProducts(pages(c.firstPage, 3));
        auto footer = app.products()->footer();
        EXPECT_EQ(footer->isHidden(), c.hidden);
        EXPECT_EQ(footer->titleForState(ui::RefreshState::Idle), c.idleTitle);
        EXPECT_EQ(footer->titleForState(ui::RefreshState::Refreshing),
                  c.idleTitle == "上拉加载" ? "松开加载" : c.idleTitle);
    }
}

TEST(ProductList, LoadMoreAppendsTheNextPageAndSaysWhenNoMoreFollow) {
    ProductApp app;
    auto& driver = app.launchOnProducts(pages(10, 3));
    auto screen = app.products();

    app.scrollToEnd();
    ASSERT_TRUE(driver.waitForRequest("product/list", 3));
    EXPECT_EQ(pagesAsked(app.server).back(), "2");
    EXPECT_EQ(screen->dataSource().size(), 13u);
    EXPECT_EQ(heldTitles(*screen).back(), "产品12");
    EXPECT_EQ(screen->footer()->titleForState(ui::RefreshState::Idle), "没有更多");
    EXPECT_FALSE(screen->footer()->isRefreshing());
    EXPECT_FALSE(screen->footer()->isHidden());
}

TEST(ProductList, AFailedLoadMoreKeepsTheListAndAsksForTheSamePageAgain) {
    ProductApp app;
    auto& driver = app.launchOnProducts(pages(10, 10));
    auto screen = app.products();

    app.server.route("product/list", {200, envelope("9999", nullptr, "服务繁忙")});
    app.scrollToEnd();
    ASSERT_TRUE(driver.waitForRequest("product/list", 3));
    EXPECT_EQ(driver.expectText("服务繁忙"), "");
    EXPECT_EQ(screen->dataSource().size(), 10u);
    EXPECT_FALSE(screen->footer()->isRefreshing());
    driver.advance(1.5);

    // A transport failure gives the page back too.
    app.server.route("product/list", {500, "down"});
    app.scrollToEnd();
    ASSERT_TRUE(driver.waitForRequest("product/list", 4));
    EXPECT_FALSE(screen->footer()->isRefreshing());

    app.server.route("product/list", pages(10, 10));
    app.scrollToEnd();
    ASSERT_TRUE(driver.waitForRequest("product/list", 5));
    EXPECT_EQ(pagesAsked(app.server), (std::vector<std::string>{"1", "1", "2", "2", "2"}));
    EXPECT_EQ(screen->dataSource().size(), 20u);
}

TEST(ProductList, APullDownBringsTheFooterBackWhenMoreMayFollow) {
    ProductApp app;
    auto& driver = app.launchOnProducts(pages(3));
    auto screen = app.products();
    ASSERT_TRUE(screen->footer()->isHidden());

    app.server.route("product/list", pages(10));
    app.pullDown();
    ASSERT_TRUE(driver.waitForRequest("product/list", 3));
    EXPECT_EQ(pagesAsked(app.server).back(), "1");
    EXPECT_EQ(screen->dataSource().size(), 10u);
    EXPECT_FALSE(screen->footer()->isHidden());
    EXPECT_EQ(screen->footer()->titleForState(ui::RefreshState::Idle), "上拉加载");
    auto header = ui::ScrollViewRefresh::header(*screen->tableView());
    EXPECT_FALSE(header->isRefreshing());
}

TEST(ProductList, ALoadMoreOvertakenByAPullDownIsDropped) {
    ProductApp app;
    auto& driver = app.launchOnProducts(pages(10));
    auto screen = app.products();

    // Page 2 answers late; meanwhile the user pulls the list down.
    app.server.route("product/list", [](const test::RecordedRequest& request) {
        if (request.form.at("page") == "2") {
            test::RouteReply reply{200, listPage(products(10, 100))};
            reply.delaySeconds = 0.5;
            return reply;
        }
        return test::RouteReply{200, listPage(products(6, 50))};
    });
    app.scrollToEnd();
    ASSERT_EQ(screen->page(), "2");
    app.pullDown();
    ASSERT_TRUE(driver.waitForRequest("product/list", 4));
    EXPECT_EQ(screen->page(), "1");
    EXPECT_EQ(screen->dataSource().size(), 6u);
    EXPECT_EQ(heldTitles(*screen).front(), "产品50");
}

TEST(ProductList, TappingACardPushesItsDetailPageWithoutTheTabBar) {
    ProductApp app;
    app.server.route("product/detail", [&app](const test::RecordedRequest&) {
        return test::RouteReply{200, success({{"url", app.pageURL("detail.html")}})};
    });
    auto& driver = app.launchOnProducts(pages(5));

    ASSERT_EQ(driver.tapText("产品2"), "");
    ASSERT_TRUE(driver.waitForRequest("product/detail"));
    EXPECT_EQ(app.server.requests("product/detail").front().form.at("product_id"), "p2");
    EXPECT_EQ(app.server.requests("product/detail").front().form.at("token"), kToken);
    EXPECT_EQ(app.productStack()->viewControllers().size(), 2u);
    EXPECT_TRUE(app.tabBar()->tabBar()->isHidden());
    EXPECT_TRUE(driver.waitForText("稳盈一号产品详情"));
    EXPECT_FALSE(app.products()->tableView()->indexPathForSelectedRow().has_value());

    auto detail = std::dynamic_pointer_cast<ProductDetailViewController>(
        app.productStack()->viewControllers().back());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(driver.tap(detail->headView()->leftButton()));
    EXPECT_EQ(app.productStack()->viewControllers().size(), 1u);
    EXPECT_FALSE(app.tabBar()->tabBar()->isHidden());
    EXPECT_EQ(driver.expectText("产品2"), "");
}

/*
 * Drives the product tab through a fixture server, checking how product/list is asked for (page,
 * token, page size), how its rows become featured or compact cards, and how the footer follows the
 * rows held. Each test starts its own ProductApp, routes product/list with a handler, and counts
 * requests: the tab asks for page 1 twice at start, so later requests are counted from 2.
 * Pull-down, load-more, refusals, transport failures and offline runs are checked for what they
 * leave in dataSource, the page counter and both refresh indicators. The last tests cover races: a
 * late page 2 beaten by a pull-down, and pictures of rows laid out while another tab is shown.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "app/products/ProductCardCell.h"
#include "app/products/ProductDetailViewController.h"
#include "platform/core/BackgroundPool.h"
#include "platform/foundation/Bundle.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageCache.h"
#include "tests/app/products/ProductsTestSupport.h"

using namespace producttest;

namespace {

// Answers page 1 with `firstPage` products and every later page with `laterPage` more.
test::FixtureServer::Handler pages(int firstPage, int laterPage = 0) {
    // Page 1 gets firstPage products; page n from 2 on gets laterPage products numbered from
    // firstPage + (n − 2) × 10. For example pages(10, 10) answers page 2 with products 10 to 19,
    // and pages(7, 3) answers page 2 with products 7 to 9. A form without "page", or with a value
    // that is not a number, throws.
    return [firstPage, laterPage](const test::RecordedRequest& request) {
        const int page = std::stoi(request.form.at("page"));
        if (page == 1) return test::RouteReply{200, listPage(products(firstPage))};
        return test::RouteReply{200, listPage(products(laterPage, firstPage + (page - 2) * 10))};
    };
}

}  // namespace

TEST(ProductList, AsksForPageOneTwiceWithTheSessionTokenAndShowsBothCardStyles) {
    ProductApp app;
    // The third argument gives a featured product, whose card uses ProductCellOne; the product
    // appended after it gives a compact one.
    auto list = products(1, 0, true);
    list.push_back(products(1, 1)[0]);
    auto& driver = app.launchOnProducts([list](const test::RecordedRequest&) {
        return test::RouteReply{200, listPage(list)};
    });

    // The two page-1 requests happen before any user action; the first one's form is then checked
    // for the stored token, a page size of 10 and phone_system "2".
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
    // The invest label takes a third of the 347 card width, 115.67, so the card's three facts
    // share its width equally.
    EXPECT_NEAR(featured->investlabel()->frame().width, 347.0 / 3, 1e-9);
    EXPECT_NE(std::dynamic_pointer_cast<ProductCellTwo>(table->cellForRowAtIndexPath({1, 0})),
              nullptr);
}

TEST(ProductList, OddServerValuesShowAsEmptyAndNeverFailTheList) {
    ProductApp app;
    auto& driver = app.launchOnProducts([](const test::RecordedRequest&) {
        nlohmann::json list = nlohmann::json::array();
        // A null mininvest and an array deadline both have to show as empty after their prefixes;
        // the plain string below is no product and is dropped.
        list.push_back({{"product_title", "缺字段"}, {"mininvest", nullptr}, {"deadline", {1, 2}}});
        list.push_back("not a product");
        list.push_back({{"product_title", 42}, {"interest", 5.5}, {"ismajor", 1}});
        return test::RouteReply{200, listPage(list)};
    });

    auto screen = app.products();
    // Only the two objects are held; the number title 42 reads as "42".
    ASSERT_EQ(heldTitles(*screen), (std::vector<std::string>{"缺字段", "42"}));
    EXPECT_EQ(driver.expectText("起投: "), "");
    EXPECT_EQ(driver.expectText("期限: "), "");
    EXPECT_EQ(driver.expectText("付息: 5.5"), "");
    EXPECT_EQ(driver.find("起投: (null)"), nullptr);
    // A number 1 reads as "1": the featured card.
    EXPECT_TRUE(screen->dataSource()[1].isMajor());

    // A "data" that is not an object holds no list, nor does a "list" that is not an array.
    size_t sent = 2;
    for (const auto& data :
         {nlohmann::json("x"),
          nlohmann::json{{"list", nlohmann::json::object({{"product_title", "单个"}})}}}) {
        app.server.route("product/list",
                         {200, nlohmann::json{{"resCode", "0000"}, {"data", data}}.dump()});
        app.pullDown();
        ASSERT_TRUE(driver.waitForRequests("product/list", ++sent));
        EXPECT_TRUE(screen->dataSource().empty()) << data.dump();
        EXPECT_EQ(driver.find("单个"), nullptr);
    }
}

// The footer after the first page and, where a case scrolls on, after page 2 brings 3 more.
// "没有更多" still lets the end of the list ask for the next page.
TEST(ProductList, FooterFollowsTheRowsHeld) {
    // firstPage is the size of page 1. scrollOn asks for page 2, which brings 3 more, and hidden
    // and idleTitle are the footer expected afterwards.
    struct Case {
        int firstPage;
        bool scrollOn;
        bool hidden;
        std::string idleTitle;
    };
    // Up to 4 rows the footer is hidden; 5 to 9 show "没有更多"; a full page of 10 shows "上拉加载", since
    // more may follow. Page 2 bringing 3 more, under 10, turns even 10 into "没有更多".
    for (const Case& c : std::vector<Case>{{0, false, true, ""},
                                           {4, false, true, ""},
                                           {5, false, false, "没有更多"},
                                           {7, false, false, "没有更多"},
                                           {9, false, false, "没有更多"},
                                           {10, false, false, "上拉加载"},
                                           {7, true, false, "没有更多"},
                                           {10, true, false, "没有更多"}}) {
        SCOPED_TRACE(std::to_string(c.firstPage) + (c.scrollOn ? " and 3 more" : ""));
        ProductApp app;
        auto& driver = app.launchOnProducts(pages(c.firstPage, 3));
        auto screen = app.products();
        if (c.scrollOn) {
            app.scrollToEnd();
            // Two page-1 requests plus the page-2 one make 3.
            ASSERT_TRUE(driver.waitForRequests("product/list", 3));
            EXPECT_EQ(pagesAsked(app.server).back(), "2");
            EXPECT_EQ(screen->dataSource().size(), static_cast<size_t>(c.firstPage + 3));
        }
        auto footer = screen->footer();
        EXPECT_EQ(footer->isHidden(), c.hidden);
        EXPECT_EQ(footer->titleForState(ui::RefreshState::Idle), c.idleTitle);
        EXPECT_EQ(footer->titleForState(ui::RefreshState::Refreshing),
                  c.idleTitle == "上拉加载" ? "松开加载" : c.idleTitle);
        EXPECT_FALSE(footer->isRefreshing());
    }
}

// A pull-down's indicator stops turning whatever becomes of its request, and so does the
// footer's when the device is offline (refusals and failures of a load-more: above).
TEST(ProductList, EveryOutcomeEndsTheIndicatorThatAsked) {
    // Refusals and transport failures of a load-more are left to the test below; only its offline
    // case is here.
    enum class Outcome { Refused, TransportFailure, NoNetwork };
    struct Case {
        bool pullDown;
        Outcome outcome;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{true, Outcome::Refused, "refused pull-down"},
                                           {true, Outcome::TransportFailure, "failed pull-down"},
                                           {true, Outcome::NoNetwork, "offline pull-down"},
                                           {false, Outcome::NoNetwork, "offline load-more"}}) {
        SCOPED_TRACE(c.name);
        ProductApp app;
        auto& driver = app.launchOnProducts(pages(10, 10));
        auto screen = app.products();
        auto header = ui::ScrollViewRefresh::header(*screen->tableView());
        if (c.outcome == Outcome::Refused) {
            app.server.route("product/list", {200, envelope("9999", nullptr, "服务繁忙")});
        } else if (c.outcome == Outcome::TransportFailure) {
            app.server.route("product/list", {500, "down"});
        } else {
            // Offline, no request is sent at all, which is why the count stays at 2 below instead
            // of waiting for a third.
            net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
        }
        if (c.pullDown) {
            app.pullDown();
        } else {
            app.scrollToEnd();
        }
        if (c.outcome == Outcome::NoNetwork) {
            driver.runPending();
            // The override is lifted before the follow-up requests, so those reach the server
            // again.
            net::Reachability::setOverrideForTesting(net::Reachability::Override::None);
            EXPECT_EQ(driver.expectText("您的网络存在异常"), "");
            EXPECT_EQ(app.server.requests("product/list").size(), 2u);
        } else {
            ASSERT_TRUE(driver.waitForRequests("product/list", 3));
        }
        if (c.outcome == Outcome::Refused) {
            EXPECT_EQ(driver.expectText("服务繁忙"), "");
        }
        EXPECT_FALSE(header->isRefreshing());
        EXPECT_FALSE(screen->footer()->isRefreshing());
        driver.advance(1.5);

        // The next load-more asks for page 2, whatever came before.
        app.server.route("product/list", pages(10, 10));
        size_t sent = app.server.requests("product/list").size();
        if (c.pullDown) {
            app.pullDown();
            ASSERT_TRUE(driver.waitForRequests("product/list", ++sent));
        }
        app.scrollToEnd();
        ASSERT_TRUE(driver.waitForRequests("product/list", ++sent));
        EXPECT_EQ(pagesAsked(app.server).back(), "2");
        EXPECT_EQ(screen->dataSource().size(), 20u);
    }
}

TEST(ProductList, AFailedLoadMoreKeepsTheListAndAsksForTheSamePageAgain) {
    ProductApp app;
    auto& driver = app.launchOnProducts(pages(10, 10));
    auto screen = app.products();

    app.server.route("product/list", {200, envelope("9999", nullptr, "服务繁忙")});
    app.scrollToEnd();
    // The refused page 2 leaves the 10 rows and the message, and it stops the footer.
    ASSERT_TRUE(driver.waitForRequests("product/list", 3));
    EXPECT_EQ(driver.expectText("服务繁忙"), "");
    EXPECT_EQ(screen->dataSource().size(), 10u);
    EXPECT_FALSE(screen->footer()->isRefreshing());
    driver.advance(1.5);

    // A transport failure gives the page back too.
    app.server.route("product/list", {500, "down"});
    app.scrollToEnd();
    ASSERT_TRUE(driver.waitForRequests("product/list", 4));
    EXPECT_FALSE(screen->footer()->isRefreshing());

    app.server.route("product/list", pages(10, 10));
    app.scrollToEnd();
    ASSERT_TRUE(driver.waitForRequests("product/list", 5));
    // Two failures do not move the page on: the third try still asks for page 2, and only its
    // success brings the list to 20.
    EXPECT_EQ(pagesAsked(app.server), (std::vector<std::string>{"1", "1", "2", "2", "2"}));
    EXPECT_EQ(screen->dataSource().size(), 20u);
}

TEST(ProductList, APullDownBringsTheFooterBackWhenMoreMayFollow) {
    ProductApp app;
    auto& driver = app.launchOnProducts(pages(3));
    auto screen = app.products();
    // Three products, under 5, hide the footer.
    ASSERT_TRUE(screen->footer()->isHidden());

    app.server.route("product/list", pages(10));
    app.pullDown();
    ASSERT_TRUE(driver.waitForRequests("product/list", 3));
    EXPECT_EQ(pagesAsked(app.server).back(), "1");
    EXPECT_EQ(screen->dataSource().size(), 10u);
    // A full page of 10 from the pull-down shows the footer again, offering the next page.
    EXPECT_FALSE(screen->footer()->isHidden());
    EXPECT_EQ(screen->footer()->titleForState(ui::RefreshState::Idle), "上拉加载");
    auto header = ui::ScrollViewRefresh::header(*screen->tableView());
    EXPECT_FALSE(header->isRefreshing());
}

// A pull-down empties the list at once: refused or failed, it leaves it empty, and the header
// stops.
TEST(ProductList, APullDownThatFailsLeavesTheListEmptyAndEndsTheHeader) {
    struct Case {
        const char* name;
        test::RouteReply reply;
    };
    const Case cases[] = {
        {"refused", {200, envelope("9999", nullptr, "服务繁忙")}},
        {"transport failure", {500, "down"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProductApp app;
        auto& driver = app.launchOnProducts(pages(10));
        auto screen = app.products();

        app.server.route("product/list", c.reply);
        app.pullDown();
        ASSERT_TRUE(driver.waitForRequests("product/list", 3));
        driver.runPending();
        // The list is emptied when the pull-down starts, so a refusal or failure finds nothing to
        // restore. The table shows no sections and the page counter is back at "1".
        EXPECT_TRUE(screen->dataSource().empty());
        EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
        EXPECT_EQ(driver.find("产品0"), nullptr);
        EXPECT_FALSE(ui::ScrollViewRefresh::header(*screen->tableView())->isRefreshing());
        EXPECT_EQ(screen->page(), "1");
        driver.advance(1.5);
    }
}

// The screen's own first page comes while the header's is out, and the header's then fails:
// the products that came stay, and the header stops.
TEST(ProductList, TheFirstPageThatCameStaysWhenTheHeadersRequestFails) {
    ProductApp app;
    frametest::HeldReplies held;
    // Every product/list request is held, so the test can choose which one to answer and which one
    // to fail.
    app.server.route("product/list", held.handler());
    app.server.route("index/index",
                     {200, success({{"userVersion", 1},
                                    {"userinfo", {{"token", kToken}, {"user_name", "13800000000"}}}})});
    auto& driver = app.launchAndStart();
    ASSERT_EQ(driver.tapText("产品"), "");
    // The first held request gets 7 products and the second fails. The 7 must stay, and since 7 is
    // under 10 the footer reads "没有更多".
    ASSERT_TRUE(frametest::answerFirstThenFailSecond(driver, held, "product/list",
                                                     listPage(products(7))));
    auto screen = app.products();
    EXPECT_EQ(screen->dataSource().size(), 7u);
    EXPECT_EQ(driver.expectText("产品6"), "");
    EXPECT_EQ(screen->footer()->titleForState(ui::RefreshState::Idle), "没有更多");
    EXPECT_FALSE(ui::ScrollViewRefresh::header(*screen->tableView())->isRefreshing());
}

TEST(ProductList, ALoadMoreOvertakenByAPullDownIsDropped) {
    ProductApp app;
    auto& driver = app.launchOnProducts(pages(10));
    auto screen = app.products();

    // Page 2 is held until the user has pulled the list down and its page 1 came.
    test::HeldReplies late;
    // Page 2 is held until released; any other page gets six products numbered from 50.
    app.server.route("product/list", [held = late.handler()](const test::RecordedRequest& request) {
        if (request.form.at("page") == "2") return held(request);
        return test::RouteReply{200, listPage(products(6, 50))};
    });
    app.scrollToEnd();
    // The counter is "2" as soon as the load-more asks, before any answer.
    ASSERT_EQ(screen->page(), "2");
    ASSERT_TRUE(late.waitForArrivals(1));
    app.pullDown();
    ASSERT_TRUE(driver.waitForRequests("product/list", 3));
    // The late page 2, products 100 to 109, arrives after the pull-down's page 1. It must be
    // dropped: the counter stays "1" and the six rows from 50 stay.
    late.release(0, {200, listPage(products(10, 100))});
    ASSERT_TRUE(driver.waitForRequests("product/list", 4));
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
    // Tapping the third card sends that product's id with the session token.
    EXPECT_EQ(app.server.requests("product/detail").front().form.at("product_id"), "p2");
    EXPECT_EQ(app.server.requests("product/detail").front().form.at("token"), kToken);
    EXPECT_EQ(app.productStack()->viewControllers().size(), 2u);
    EXPECT_TRUE(app.tabBar()->tabBar()->isHidden());
    ASSERT_TRUE(driver.waitForText("稳盈一号产品详情", kPageSeconds));
    // Once the detail page shows, no row of the list is left selected.
    EXPECT_FALSE(app.products()->tableView()->indexPathForSelectedRow().has_value());

    auto detail = std::dynamic_pointer_cast<ProductDetailViewController>(
        app.productStack()->viewControllers().back());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(driver.tap(detail->headView()->leftButton()));
    EXPECT_EQ(app.productStack()->viewControllers().size(), 1u);
    EXPECT_FALSE(app.tabBar()->tabBar()->isHidden());
    EXPECT_EQ(driver.expectText("产品2"), "");
}

// The list comes late, after the user has already gone on to another tab: its rows are laid
// out in the tab put away, and their pictures hold no connection while another tab is shown,
// whichever. They are asked for once the product tab is shown again, and show.
TEST(ProductList, PicturesOfAListThatCameAfterTheTabWasLeftGoOutOnlyOnceItIsShown) {
    ProductApp app;
    test::HeldReplies lists;
    test::HeldReplies pictures;
    std::ifstream file(ns::Bundle::main().resourceRoot() / "images" / "home_banner@2x.png",
                       std::ios::binary);
    // The bundled PNG's bytes, served for every picture route.
    const std::string png{std::istreambuf_iterator<char>(file), {}};
    auto list = products(3, 0, true);
    // Each of the three featured rows points its picture at its own held route, so picture
    // requests can be counted and released one by one.
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string path = "/held/p" + std::to_string(i) + ".png";
        list[i]["product_img"] = app.server.baseUrl() + path;
        app.server.route(path, pictures.handler([png](const auto&) {
            return test::RouteReply{200, png};
        }));
    }
    app.server.route("index/index",
                     {200, success({{"userVersion", 1}, {"userinfo", {{"token", kToken}}}})});
    app.server.route("product/list", lists.handler());
    auto& driver = app.launchAndStart();
    ASSERT_EQ(driver.tapText("产品"), "");
    // Both list requests are held until the user has moved to another tab; only then are they
    // answered.
    ASSERT_TRUE(lists.waitForArrivals(2));
    ASSERT_EQ(driver.tapText("我的"), "");

    lists.release(0, {200, listPage(list)});
    lists.release(1, {200, listPage(list)});
    ASSERT_TRUE(driver.waitForRequests("product/list", 2));
    driver.runPending();
    ASSERT_EQ(app.products()->dataSource().size(), 3u);
    // Every disk lookup has ended, so whatever was to go out has gone.
    ASSERT_TRUE(ns::BackgroundPool::shared().waitUntilWorkDone(10));
    driver.runPending();
    auto& client = net::HttpClient::shared();
    EXPECT_EQ(ui::ImageCache::shared().downloadCount(), 0u);
    EXPECT_EQ(client.inFlightCount(), 0u) << "no picture of the product tab is on the wire";
    ASSERT_EQ(driver.tapText("学院"), "");
    driver.runPending();
    EXPECT_EQ(client.inFlightCount(), 0u);

    ASSERT_EQ(driver.tapText("产品"), "");
    driver.runPending();
    // Showing the product tab again must send exactly one request per row, three in all.
    ASSERT_TRUE(pictures.waitForArrivals(3)) << "asked for once shown";
    for (size_t k = 0; k < 3; ++k)
        pictures.release(k);
    auto table = app.products()->tableView();
    // Each row's cell must hold an image, and the memory cache must hold its address, before the
    // wait ends; it lasts up to 10.
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [&] {
            for (int row = 0; row < 3; ++row) {
                auto cell = std::dynamic_pointer_cast<ProductCellOne>(
                    table->cellForRowAtIndexPath({row, 0}));
                if (!cell || !cell->backImage()->image() ||
                    !ui::ImageCache::shared().imageFromMemoryCache(
                        list[static_cast<size_t>(row)]["product_img"].get<std::string>()))
                    return false;
            }
            return true;
        },
        10));
}

#pragma once

// What the product tests share: the app signed in against a fixture server that answers
// "product/list", the product tab on show, and readers of the product screen.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/products/ProductViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace producttest {

using frametest::envelope;
using frametest::success;

constexpr const char* kToken = "tok-products";

// How long a test waits for what a web page does: the engine starts, loads and runs the page's
// script on its own clock, which takes a while on a busy machine.
constexpr double kPageSeconds = 40;

// `count` compact products "产品<first>" ... with ids "p<first>" ..., or featured ones.
inline nlohmann::json products(int count, int first = 0, bool featured = false) {
    auto list = nlohmann::json::array();
    for (int i = first; i < first + count; ++i) {
        list.push_back({{"product_id", "p" + std::to_string(i)},
                        {"product_title", "产品" + std::to_string(i)},
                        {"product_intro", "介绍" + std::to_string(i)},
                        {"ismajor", featured ? "1" : "0"},
                        {"mininvest", "1000元"},
                        {"deadline", "90天"},
                        {"interest", "按月付息"}});
    }
    return list;
}

inline std::string listPage(const nlohmann::json& list, const nlohmann::json& extra = {}) {
    nlohmann::json data = {{"list", list}, {"is_evaluate", "1"}};
    if (extra.is_object()) data.update(extra);
    return success(data);
}

inline std::filesystem::path fixturesFolder() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures";
}

// The app signed in, its product tab shown and both of the tab's first requests answered.
class ProductApp : public frametest::App {
  public:
    automation::AppDriver& launchOnProducts(test::FixtureServer::Handler listHandler) {
        server.serveStatic("/pages/", fixturesFolder());
        server.route("index/index",
                     {200, success({{"userVersion", 1},
                                    {"userinfo", {{"token", kToken}, {"user_name", "13800000000"}}}})});
        server.route("product/list", std::move(listHandler));
        auto& driver = launchAndStart();
        EXPECT_EQ(driver.tapText("产品"), "");
        test::require(driver.waitForRequests("product/list", 2), "both first pages answered");
        driver.runPending();
        return driver;
    }

    std::string pageURL(const std::string& name) const {
        return server.baseUrl() + "/pages/" + name;
    }

    std::shared_ptr<ui::TabBarController> tabBar() const {
        return rootAs<ui::TabBarController>();
    }
    std::shared_ptr<ui::NavigationController> productStack() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(
            tabBar()->viewControllers().at(2));
    }
    std::shared_ptr<ProductViewController> products() const {
        return std::dynamic_pointer_cast<ProductViewController>(
            productStack()->viewControllers().front());
    }

    // Scrolls to the end of the list so that the footer loads the next page. One drag past the
    // end, as a thumb asks again from a list already resting there.
    void scrollToEnd() {
        auto table = products()->tableView();
        driver().drag(table, 0, -(table->contentSize().height + 300));
    }
    // Pulls the list down past its top, wherever it is scrolled. A plain drag: the fixture
    // server may answer, and the header stop, before a pull that checks it could see it turn.
    void pullDown() {
        auto table = products()->tableView();
        driver().drag(table, 0, table->contentSize().height + 200);
        // The header starts as the content springs back.
        driver().letContentRest();
    }
};

// The "page" of every "product/list" request, in order.
inline std::vector<std::string> pagesAsked(const test::FixtureServer& server) {
    std::vector<std::string> pages;
    for (const auto& request : server.requests("product/list")) pages.push_back(request.form.at("page"));
    return pages;
}

// The titles of the products the screen holds, in order.
inline std::vector<std::string> heldTitles(const ProductViewController& screen) {
    std::vector<std::string> titles;
    for (const auto& product : screen.dataSource()) titles.push_back(product.product_title.value_or(""));
    return titles;
}

}  // namespace producttest

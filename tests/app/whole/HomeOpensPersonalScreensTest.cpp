// The message list and a notice's page belong to the personal tab: the app's wiring hands them
// to the home screen, which pushes them over its tab.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/home/HomeViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/home/HomeTestSupport.h"

namespace {

using hometest::HomeApp;
using hometest::success;

TEST(HomeOfTheWholeApp, MoreAndANoticeOpenThePersonalTabsMessageScreens) {
    HomeApp app;
    // One article on the first page, none after it.
    app.answerConsult([](const test::RecordedRequest& request) {
        const bool first = request.form.at("page") == "1";
        return test::RouteReply(200, hometest::consultPage(hometest::articles(first ? 1 : 0, "p1-")));
    });
    app.server.route("personal/msglist", {200, success({{"msg", nlohmann::json::array()}})});
    app.server.route("personal/msgdetail", {200, success({})});
    app.server.serveStatic("/images/", ns::Bundle::main().resourceRoot() / "images");
    auto& driver =
        app.launchSignedIn(hometest::startWithBannersAndNotices(app.server.baseUrl() + "/images"));
    // The first page is asked for twice: once as the screen loads, once by its header.
    ASSERT_TRUE(driver.waitForRequests("trade/consult", 2));
    auto stack =
        std::dynamic_pointer_cast<ui::NavigationController>(app.tabBar()->viewControllers().front());
    ASSERT_TRUE(stack);
    auto home = std::dynamic_pointer_cast<HomeViewController>(stack->viewControllers().front());
    ASSERT_TRUE(home);

    ASSERT_TRUE(driver.tap(home->headerView()->modularView()->moreBtn()));
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(app.tabBar()->tabBar()->isHidden());
    ASSERT_TRUE(driver.waitForRequest("personal/msglist"));
    stack->popViewControllerAnimated(false);

    ASSERT_EQ(driver.tapText("新功能上线"), "");
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(app.tabBar()->tabBar()->isHidden());
    ASSERT_TRUE(driver.waitForRequest("personal/msgdetail"));
    EXPECT_EQ(app.server.requests("personal/msgdetail").at(0).form.at("id"), "n2");
}

}  // namespace

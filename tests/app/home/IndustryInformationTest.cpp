// The industry-information screen: five news tabs paged by swipe and by title tap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/home/IndustryBaseTableViewController.h"
#include "app/home/IndustryDetailsViewController.h"
#include "app/home/IndustryInformationVC.h"
#include "platform/automation/ListDriver.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/home/HomeTestSupport.h"
#include "tests/support/DrawnScreen.h"

namespace {

using hometest::consultPage;
using hometest::HomeApp;
using hometest::success;

class IndustryInformation : public testing::Test {
  protected:
    // Opens the screen on the home stack; every category answers ten rows of its own.
    void launch() {
        app.answerConsult([](const test::RecordedRequest& request) {
            const auto type = request.form.at("consultType");
            return test::RouteReply(200, consultPage(hometest::articles(10, "类" + type + "-")));
        });
        auto& driver = app.launchSignedIn();
        test::require(driver.waitForRequests("trade/consult", 2), "both first pages answered");
    }
    std::shared_ptr<IndustryInformationVC> open(const std::string& where = "") {
        launch();
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(
            app.tabBar()->viewControllers().front());
        auto screen = std::make_shared<IndustryInformationVC>();
        screen->setWhere(where);
        stack->pushViewController(screen, true);
        return screen;
    }
    std::vector<bool> built(const IndustryInformationVC& screen) const {
        std::vector<bool> loaded;
        for (const auto& list : screen.vcArr()) loaded.push_back(list->isViewLoaded());
        return loaded;
    }

    HomeApp app;
};

TEST_F(IndustryInformation, OpensOnTheFirstTabAndPagesBySwipeAndTitleTap) {
    auto screen = open();
    auto& driver = app.driver();
    ASSERT_TRUE(driver.waitForText("类1-0"));
    EXPECT_EQ(driver.expectText("行业资讯"), "");
    EXPECT_EQ(built(*screen), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(screen->topTitleView()->selectedTitleLabel()->text(), "所有");

    // Most of a page: the page settles into place, and the title follows once it has.
    driver.drag(screen->mainScrollView(), -300, 0);
    driver.advance(ui::ScrollView::decelerationDuration());
    EXPECT_EQ(screen->mainScrollView()->contentOffset().x, 375);
    EXPECT_EQ(screen->topTitleView()->selectedTitleLabel()->text(), "最热");
    ASSERT_TRUE(driver.waitForText("类2-0"));

    ASSERT_EQ(driver.tapText("国际"), "");
    EXPECT_EQ(screen->mainScrollView()->contentOffset().x, 4 * 375);
    EXPECT_EQ(screen->topTitleView()->selectedTitleLabel()->text(), "国际");
    ASSERT_TRUE(driver.waitForText("类5-0"));
    EXPECT_EQ(built(*screen), (std::vector<bool>{true, true, false, false, true}));
    // The indicator ends under the selected title, as wide as its text.
    const auto indicator = screen->topTitleView()->indicatorView()->frame();
    EXPECT_DOUBLE_EQ(indicator.midX(), 4 * 75 + 37.5);

    ASSERT_EQ(driver.tapText("所有"), "");
    EXPECT_EQ(driver.expectText("类1-0"), "");
    // A list's second ask may still be on its way to the server.
    ASSERT_TRUE(test::Environment::settleRequests());
    const auto types = [&] {
        std::vector<std::string> asked;
        for (const auto& request : app.server.requests("trade/consult"))
            asked.push_back(request.form.at("consultType"));
        return asked;
    }();
    // Each list asks for its first page twice when it is built, and never again.
    EXPECT_EQ(std::count(types.begin(), types.end(), "1"), 2);
    EXPECT_EQ(std::count(types.begin(), types.end(), "5"), 2);
}

// Each news list's own first page comes while its header's is out, and the header's then
// fails: the articles that came stay, and the header stops. The first tab, then a later one.
TEST_F(IndustryInformation, TheFirstPageThatCameStaysWhenTheHeadersRequestFails) {
    launch();
    frametest::HeldReplies first;
    frametest::HeldReplies international;
    app.answerConsult([first = first.handler(), international = international.handler()](
                          const test::RecordedRequest& request) {
        const auto type = request.form.at("consultType");
        if (type == "1") return first(request);
        if (type == "5") return international(request);
        return test::RouteReply(200, consultPage(hometest::articles(10, "类" + type + "-")));
    });
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(
        app.tabBar()->viewControllers().front());
    auto screen = std::make_shared<IndustryInformationVC>();
    stack->pushViewController(screen, true);
    auto& driver = app.driver();
    ASSERT_TRUE(frametest::answerFirstThenFailSecond(
        driver, first, "trade/consult", consultPage(hometest::articles(7, "所有-"))));
    ASSERT_EQ(driver.tapText("国际"), "");
    ASSERT_TRUE(frametest::answerFirstThenFailSecond(
        driver, international, "trade/consult", consultPage(hometest::articles(7, "国际-"))));
    for (const auto& [index, prefix] : {std::pair{0, "所有-"}, std::pair{4, "国际-"}}) {
        SCOPED_TRACE(prefix);
        auto list = std::dynamic_pointer_cast<IndustryBaseTableViewController>(
            screen->vcArr()[index]);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 7);
        EXPECT_EQ(list->paging().records().back().news_name, std::string(prefix) + "6");
        EXPECT_FALSE(ui::ScrollViewRefresh::header(*list->tableView())->isRefreshing());
    }
}

TEST_F(IndustryInformation, OpenedOnHottestTabFromHome) {
    launch();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(
        app.tabBar()->viewControllers().front());
    ASSERT_EQ(automation::tapRow(app.driver(), 0, 0), "");
    auto screen = std::dynamic_pointer_cast<IndustryInformationVC>(stack->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(app.tabBar()->tabBar()->isHidden());
    ASSERT_TRUE(app.driver().waitForText("类2-0"));
    EXPECT_EQ(screen->topTitleView()->selectedTitleLabel()->text(), "最热");
    EXPECT_EQ(screen->mainScrollView()->contentOffset().x, 375);
    EXPECT_EQ(built(*screen), (std::vector<bool>{true, true, false, false, false}));
    test::letScreenRest(app.driver());
    EXPECT_TRUE(app.driver().snapshot(frametest::snapshotFolder() / "industry_information.png"));
    for (const char* text : {"最热", "类2-0"})
        EXPECT_EQ(test::drawnOnScreen(app.driver(), text), "") << text;
}

TEST_F(IndustryInformation, ArticleHidesTheBackButtonAndBackLeavesNothingOnTheWindow) {
    app.server.route("trade/news", {200, success({{"url", ""}})});
    auto screen = open();
    auto& driver = app.driver();
    ASSERT_TRUE(driver.waitForText("类1-0"));
    // Every list's pages have come: a reply that came during the tap would lay the rows anew
    // under the finger.
    ASSERT_TRUE(test::Environment::settleRequests());
    driver.runPending();
    auto back = screen->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->superview(), driver.window());

    ASSERT_EQ(driver.tapText("类1-1"), "");
    auto article = std::dynamic_pointer_cast<IndustryDetailsViewController>(
        screen->vcArr()[0]->presentedViewController());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->detailNewsId(), "类1--id1");
    EXPECT_TRUE(back->isHidden());
    ASSERT_TRUE(driver.waitForRequest("trade/news"));
    ASSERT_TRUE(driver.tap(article->headView()->leftButton()));
    EXPECT_FALSE(back->isHidden());

    ASSERT_TRUE(driver.tap(back));
    EXPECT_FALSE(back->superview());
    EXPECT_FALSE(screen->navigationController());
}

}  // namespace

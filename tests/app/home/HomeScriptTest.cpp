// The home screens driven by scripts, as a tester writes them: the list steps find the page's
// list by themselves, and waits let animations and delays end on the clock.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/home/IndustryInformationVC.h"
#include "platform/automation/ScreenReader.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/home/HomeTestSupport.h"

namespace {

using hometest::consultPage;
using hometest::HomeApp;
using hometest::success;

// With the ticker's notices, so that the home screen has two lists that scroll vertically.
StartPage withNotices() {
    StartPage page;
    page.notice = nlohmann::json::array({{{"notice_title", "系统维护通知"}, {"notice_id", "n1"}},
                                         {{"notice_title", "新功能上线"}, {"notice_id", "n2"}}});
    page.noticeVersion = "1";
    return page;
}

class HomeScript : public testing::Test {
  protected:
    // Ten articles a page for every category and page.
    automation::AppDriver& launch() {
        app.answerConsult([](const test::RecordedRequest& request) {
            return test::RouteReply(
                200, consultPage(hometest::articles(
                         10, "类" + request.form.at("consultType") + "p" + request.form.at("page") + "-")));
        });
        app.server.route("trade/news", [this](const test::RecordedRequest&) {
            return test::RouteReply(200, success({{"url", app.pageURL("article.html")},
                                                  {"title", "文章标题"},
                                                  {"brief", "摘要"}}));
        });
        auto& driver = app.launchSignedIn(withNotices());
        driver.waitForRequest("trade/consult", 2);
        return driver;
    }
    // Runs the lines one by one: "" when all passed, else the first failure.
    std::string run(const std::vector<std::string>& lines) {
        automation::ScriptRunner runner(app.driver(), folder, errors);
        for (const auto& line : lines) {
            if (auto failure = runner.runCommand(line); !failure.empty())
                return line + ": " + failure + "\nscreen:\n" + app.driver().describeScreen();
        }
        return "";
    }
    HomeApp app;
    std::filesystem::path folder = frametest::snapshotFolder() / "home-script";
    std::ostringstream errors;
};

TEST_F(HomeScript, ScrollToEndWithoutANameLoadsTheNextPageOfTheNewsList) {
    launch();
    EXPECT_EQ(run({"wait-text 类2p1-0", "scroll-to-end", "wait-request trade/consult",
                   "wait-request trade/consult", "wait-request trade/consult"}),
              "")
        << errors.str();
    EXPECT_EQ(hometest::pagesAsked(app.server, "2"),
              (std::vector<std::string>{"1", "1", "2"}));
}

TEST_F(HomeScript, ScrollToEndFailsWhereNoListCanMove) {
    app.server.route("index/index", {200, hometest::envelope("9999", {})});
    auto& driver = app.launch();
    ASSERT_TRUE(driver.waitForRequest("index/index"));
    ASSERT_TRUE(driver.waitForText("登录"));
    EXPECT_TRUE(run({"scroll-to-end"}).starts_with("scroll-to-end: no visible list can scroll further down"));
}

TEST_F(HomeScript, APagingSwipeIsFollowedByItsRequestWithoutAdvancingTheClock) {
    auto& driver = launch();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(
        app.tabBar()->viewControllers().front());
    stack->pushViewController(std::make_shared<IndustryInformationVC>(), true);
    ASSERT_EQ(run({"wait-text 类1p1-0"}), "");
    // Each wait for a route waits for one more answer since launch: as many as came so far,
    // then the one the swipe brings.
    std::vector<std::string> script(driver.answeredRequests("trade/consult"),
                                    "wait-request trade/consult");
    script.insert(script.begin(), "swipe left");
    script.push_back("wait-request trade/consult");
    script.push_back("wait-text 类2p1-0");
    ASSERT_EQ(run(script), "");
    EXPECT_EQ(app.server.requests("trade/consult").back().form.at("consultType"), "2");
}

}  // namespace

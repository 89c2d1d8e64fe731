// The home screens driven by scripts, as a tester writes them: the list steps find the page's
// list by themselves, waits let animations and delays end on the clock, and a snapshot taken
// after `wait-content` shows the web page.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "app/home/IndustryInformationVC.h"
#include "platform/render/ScreenReader.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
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
        test::require(driver.waitForRequests("trade/consult", 2), "both first pages answered");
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
    // Whether the snapshot shows text (dark pixels) inside the visible web view.
    bool showsTextOfThePage(const std::filesystem::path& png) {
        auto pages = app.driver().findByClass<ui::WebView>();
        if (pages.empty()) return false;
        const ui::Rect area = automation::visibleRectInWindow(*pages.front());
        cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
        bool dark = false;
        if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
            const unsigned char* data = cairo_image_surface_get_data(picture);
            const int stride = cairo_image_surface_get_stride(picture);
            const int width = cairo_image_surface_get_width(picture);
            const int height = cairo_image_surface_get_height(picture);
            for (int y = static_cast<int>(area.minY() * 2); y < std::min(height, static_cast<int>(area.maxY() * 2)) && !dark; ++y) {
                for (int x = static_cast<int>(area.minX() * 2); x < std::min(width, static_cast<int>(area.maxX() * 2)); ++x) {
                    uint32_t pixel;
                    std::memcpy(&pixel, data + y * stride + x * 4, 4);
                    const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
                    if (r < 100 && g < 100 && b < 100) {
                        dark = true;
                        break;
                    }
                }
            }
        }
        cairo_surface_destroy(picture);
        return dark;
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

TEST_F(HomeScript, AnArticlePageIsInTheSnapshotAfterWaitContentAlsoOnceTheShareSheetWent) {
    launch();
    ASSERT_EQ(run({"wait-text 类2p1-1", "tap 类2p1-1", "wait-request trade/news", "wait-content",
                   "snapshot article"}),
              "");
    EXPECT_TRUE(showsTextOfThePage(folder / "article.png"));
    ASSERT_EQ(run({"tap 分享", "wait-text 取消", "tap 取消", "wait-content", "expect-no-text 取消",
                   "snapshot article-after-share", "advance 1"}),
              "");
    EXPECT_TRUE(showsTextOfThePage(folder / "article-after-share.png"));
}

// A snapshot shows the screen at the clock's time: a tenth of a second after the tap the
// article page is still sliding up; a second later it is the finished page, as it stays.
TEST_F(HomeScript, ASnapshotDuringTheArticlesPresentationShowsItMoving) {
    launch();
    ASSERT_EQ(run({"wait-text 类2p1-1", "tap 类2p1-1", "advance 0.1", "snapshot sliding",
                   "advance 1", "wait-request trade/news", "wait-content", "snapshot arrived",
                   "advance 1", "wait-content", "snapshot later"}),
              "");
    auto bytes = [&](const char* name) {
        std::ifstream file(folder / (std::string(name) + ".png"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string sliding = bytes("sliding");
    const std::string arrived = bytes("arrived");
    ASSERT_FALSE(sliding.empty());
    EXPECT_NE(sliding, arrived);
    EXPECT_EQ(arrived, bytes("later"));
    EXPECT_TRUE(showsTextOfThePage(folder / "arrived.png"));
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

// The college tab as a user meets it: the grid, a category list, a course page, play records.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/college/CollegeCollectionViewCellHeader.h"
#include "app/college/CollegeDetailViewController.h"
#include "app/college/CollegeGategoryViewController.h"
#include "app/college/CollegeRotation.h"
#include "app/college/CollegeViewController.h"
#include "app/college/PlayRecordViewController.h"
#include "platform/automation/ListDriver.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "tests/app/home/HomeTestSupport.h"
#include "tests/platform/media/MediaTestSupport.h"

namespace {

using hometest::HomeApp;
using hometest::success;

nlohmann::json courses(int count, const std::string& prefix) {
    auto list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back({{"video_id", prefix + std::to_string(i)},
                        {"video_name", "课程" + prefix + std::to_string(i)},
                        {"introduction", "简介" + std::to_string(i)},
                        {"publish_date", "2026-12-0" + std::to_string(i % 9 + 1)}});
    }
    return list;
}

class CollegeTab : public testing::Test {
  protected:
    automation::AppDriver& launch() {
        app.server.serveStatic("/images/", ns::Bundle::main().resourceRoot() / "images");
        app.server.serveStatic("/video/", std::filesystem::path(mediatest::kVideoPath).parent_path());
        app.server.route("trade/videos", [](const test::RecordedRequest& request) {
            const int count = request.form.at("page") == "1" ? 10 : 3;
            return test::RouteReply(200, success({{"video", courses(count, "p" + request.form.at("page") + "-")}}));
        });
        app.server.route("trade/video", [this](const test::RecordedRequest&) {
            return test::RouteReply(
                200, success({{"video_url", app.server.baseUrl() + "/video/" +
                                                std::filesystem::path(mediatest::kVideoPath).filename().string()},
                              {"url", app.server.baseUrl() + "/images/"}}));
        });
        StartPage start;
        start.college = nlohmann::json::array(
            {{{"college_url", app.server.baseUrl() + "/images/img_banner@2x.png"}, {"college_id", "c1"}},
             {{"college_url", app.server.baseUrl() + "/images/other.png"}, {"college_id", "c2"}}});
        auto& driver = app.launchSignedIn(start);
        app.tabBar()->setSelectedIndex(1);
        driver.runPending();
        EXPECT_TRUE(driver.waitForRequest("trade/videos", 2));
        EXPECT_TRUE(driver.waitForText("课程p1-0"));
        return driver;
    }
    std::shared_ptr<ui::NavigationController> stack() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(app.tabBar()->viewControllers().at(1));
    }
    std::shared_ptr<CollegeViewController> college() const {
        return std::dynamic_pointer_cast<CollegeViewController>(stack()->viewControllers().front());
    }

    HomeApp app;
};

TEST_F(CollegeTab, ShowsBannerCategoriesAndPagesTheRecommendedCourses) {
    auto& driver = launch();
    auto screen = college();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->myCollertionView()->numberOfItemsInSection(0), 11);
    const auto first = app.server.requests("trade/videos").front();
    EXPECT_EQ(first.form.at("videoType"), "1");
    EXPECT_EQ(first.form.at("pagesize"), "10");
    EXPECT_EQ(first.form.at("token"), hometest::kToken);
    driver.snapshot(frametest::snapshotFolder() / "college.png");

    auto grid = screen->myCollertionView();
    driver.drag(grid, 0, -(grid->contentSize().height + 200));
    ASSERT_TRUE(driver.waitForRequest("trade/videos", 3));
    EXPECT_EQ(app.server.requests("trade/videos").back().form.at("page"), "2");
    driver.drag(grid, 0, grid->contentSize().height + 200);
    driver.runPending();
    EXPECT_EQ(screen->paging().records().size(), 13u);
    EXPECT_EQ(screen->footer()->titleForState(ui::RefreshState::Idle), "没有更多");
}

TEST_F(CollegeTab, CategoryButtonOpensItsListAndTheTabBarComesBack) {
    auto& driver = launch();
    auto header = std::dynamic_pointer_cast<CollegeCollectionViewCellHeader>(
        college()->myCollertionView()->supplementaryViewForElementKind(
            ui::CollectionElementKindSectionHeader, ui::IndexPath{0, 0}));
    ASSERT_TRUE(header);
    ASSERT_EQ(driver.tap(header->optionView()->wealthFrontierBtn()).failure, "");
    ASSERT_TRUE(driver.waitForRequest("trade/videos", 3));
    auto list = std::dynamic_pointer_cast<CollegeGategoryViewController>(stack()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->titles(), "财富前沿");
    EXPECT_EQ(app.server.requests("trade/videos").back().form.at("videoType"), "4");
    ASSERT_TRUE(driver.waitForText("课程p1-3"));
    EXPECT_TRUE(app.tabBar()->tabBar()->isHidden());
    driver.snapshot(frametest::snapshotFolder() / "college-category.png");
    list->back();
    driver.runPending();
    EXPECT_EQ(stack()->topViewController(), college());
    EXPECT_FALSE(app.tabBar()->tabBar()->isHidden());
}

TEST_F(CollegeTab, CourseTapPushesOnePagePlayingTheCourseAndRotates) {
    auto& driver = launch();
    ASSERT_EQ(automation::tapItem(driver, 0, 1), "");
    // A second tap while the request is out pushes nothing more.
    automation::tapItem(driver, 0, 2);
    ASSERT_TRUE(driver.waitForRequest("trade/video"));
    ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return stack()->viewControllers().size() == 2; }, 10));
    driver.runPending();
    EXPECT_EQ(app.server.requests("trade/video").size(), 1u);
    EXPECT_EQ(app.server.requests("trade/video").front().form.at("videoId"), "p1-0");
    auto page = std::dynamic_pointer_cast<CollegeDetailViewController>(stack()->topViewController());
    ASSERT_TRUE(page);
    const auto player = page->videoController();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 375, 260}));
    EXPECT_EQ(page->webView()->frame().y, 260);
    EXPECT_TRUE(CollegeRotation::allowed());
    driver.snapshot(frametest::snapshotFolder() / "college-course.png");

    ASSERT_TRUE(driver.rotate(ui::Orientation::LandscapeLeft));
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_TRUE(page->webView()->isHidden());
    driver.snapshot(frametest::snapshotFolder() / "college-course-landscape.png");
    ASSERT_TRUE(driver.rotate(ui::Orientation::Portrait));
    EXPECT_FALSE(page->webView()->isHidden());

    player->backAction();
    driver.runPending();
    EXPECT_EQ(stack()->topViewController(), college());
    EXPECT_FALSE(CollegeRotation::allowed());
}

TEST_F(CollegeTab, PlayRecordsDeleteTheRowsSelectedNow) {
    auto& driver = launch();
    college()->rightBtnAction();
    driver.runPending();
    auto records = std::dynamic_pointer_cast<PlayRecordViewController>(stack()->topViewController());
    ASSERT_TRUE(records);
    records->rightBtnAction();
    records->rightBtnAction();
    ASSERT_TRUE(records->bar());
    ASSERT_EQ(automation::tapRow(driver, 0, 2), "");
    ASSERT_EQ(automation::tapRow(driver, 0, 4), "");
    ASSERT_EQ(automation::tapRow(driver, 0, 4), "");  // deselected again
    ASSERT_EQ(automation::tapRow(driver, 0, 0), "");
    EXPECT_EQ(records->bar()->deleteBtn()->titleForState(ui::ControlState::Normal).value_or(""), "删除(2)");
    driver.snapshot(frametest::snapshotFolder() / "college-play-records.png");
    records->bar()->deleteBtn()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(records->dataSource().size(), 14u);
    EXPECT_EQ(records->dataSource().front(), "2");
    EXPECT_EQ(records->bar()->deleteBtn()->titleForState(ui::ControlState::Normal).value_or(""), "删除(0)");
}

}  // namespace

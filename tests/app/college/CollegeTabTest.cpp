// The college tab as a user meets it: the grid with its banner and category buttons, the
// category lists, and the course page with its player and web page.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/college/CollegeCategoryViewController.h"
#include "app/college/CollegeCollectionViewCellHeader.h"
#include "app/college/CollegeDetailViewController.h"
#include "app/college/CollegeRotation.h"
#include "platform/automation/ListDriver.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "tests/app/college/CollegeAppSupport.h"
#include "tests/support/DrawnScreen.h"
#include "tests/support/HeldReplies.h"

namespace collegetest {
namespace {

using ListRequests = std::vector<test::RecordedRequest>;

bool waitFor(const std::function<bool()>& done, double seconds = kPatience) {
    return ns::RunLoop::main().waitUntil(done, seconds);  // real seconds, bounded
}

// Whether the course's video became ready and decoded its first frame, within the patience.
template <class PlayerController>
bool framesCameIn(const PlayerController& player) {
    return waitFor([&] {
        const auto& item = player.player() ? player.player()->currentItem() : nullptr;
        return item && item->status() == media::PlayerItemStatus::ReadyToPlay &&
               item->currentFrame();
    });
}

// The player in the picture of the window shows the course's video: its middle is not the
// black of a player without a picture.
void expectVideoDrawn(automation::AppDriver& driver, const ui::View& player) {
    const auto frame = player.convertRectToView(player.bounds(), nullptr);
    const ui::Color middle = render::renderWindow(*driver.window(), 1).pixel(
        frame.x + frame.width / 2, frame.y + frame.height / 2);
    EXPECT_GT(middle.r + middle.g + middle.b, 0.3);
}

void expectListForm(const test::RecordedRequest& request, const std::string& page,
                    const std::string& videoType) {
    const std::map<std::string, std::string> expected{
        {"phone_system", "2"},       {"appid", "1"},          {"version_code", "1"},
        {"token", hometest::kToken}, {"page", page},          {"pagesize", "10"},
        {"route", "trade/videos"},   {"videoType", videoType}};
    EXPECT_EQ(request.form, expected);
}

class CollegeTab : public CollegeApp {
  protected:
    // Runs `gesture` on the list with "trade/videos" held, then answers the request it made
    // with `reply` (and any later one the same), so that a pulled list is seen refreshing, and
    // a list taken past its end has come back, before the reply ends it. What went wrong, or "".
    std::string answerListAfter(automation::AppDriver& driver,
                                const std::function<std::string()>& gesture,
                                const test::RouteReply& reply) {
        test::HeldReplies held;
        app.server.route("trade/videos", held.handler());
        const size_t before = driver.answeredRequests("trade/videos");
        if (auto failure = gesture(); !failure.empty()) return failure;
        if (!held.waitForArrivals(1)) return "the list asked for nothing";
        app.server.route("trade/videos", reply);
        held.release(0, reply);
        if (!driver.waitForRequests("trade/videos", before + 1, kPatience))
            return "the reply was not taken";
        return "";
    }

    // A course tap pauses the list's taps for three seconds; tests run the pause out.
    void expectListTakesTapsAfterItsPause(automation::AppDriver& driver) const {
        driver.advance(3.0);
        EXPECT_TRUE(college()->myCollectionView()->allowsSelection());
    }
    std::shared_ptr<CollegeCollectionViewCellHeader> header() const {
        return std::dynamic_pointer_cast<CollegeCollectionViewCellHeader>(
            college()->myCollectionView()->supplementaryViewForElementKind(
                ui::CollectionElementKindSectionHeader, ui::IndexPath{0, 0}));
    }
    // Taps course tile `item` (1 is the first course) and waits for the course page.
    std::shared_ptr<CollegeDetailViewController> openCourse(automation::AppDriver& driver,
                                                            int item) {
        EXPECT_EQ(automation::tapItem(driver, 0, item), "");
        test::require(driver.waitForRequests("trade/video", 1, kPatience), "the course answered");
        driver.runPending();
        return topAs<CollegeDetailViewController>();
    }
};

TEST_F(CollegeTab, ShowsTheFirstCollegeBannerTheCategoriesAndPagesTheCourses) {
    // The next page comes once the list has come back from past its end, as it does for a
    // person; arriving while the content is still out there, three courses leave the list at
    // its new end, and the footer rightly asks for one more page.
    holdLaterPages = true;
    auto& driver = launch();
    ASSERT_TRUE(header());
    EXPECT_EQ(header()->bannerView()->imageURLStringsGroup(),
              std::vector<std::string>{bannerURL()});
    for (const char* category : {"产品培训", "财富前沿", "管理培训", "金融知识"})
        EXPECT_EQ(driver.expectText(category), "");
    EXPECT_EQ(driver.expectText("推荐视频"), "");
    EXPECT_NE(driver.expectText("更多 >"), "");
    const auto first = app.server.requests("trade/videos").front();
    expectListForm(first, "1", "1");
    EXPECT_EQ(college()->myCollectionView()->numberOfItemsInSection(0), 11);
    // The header and the title row, then two tiles to a row.
    auto grid = college()->myCollectionView();
    ASSERT_TRUE(grid->cellForItemAtIndexPath({0, 0}) && grid->cellForItemAtIndexPath({0, 2}));
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 0})->frame(), (ui::Rect{0, 264, 375, 35}));
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 2})->frame(), (ui::Rect{187.5, 299, 187.5, 150}));
    ASSERT_TRUE(waitFor([&] {
        return driver.find("课程t1p1-1") && header()->bannerView()->pageViews().size() == 1;
    }));
    driver.advance(1);
    EXPECT_TRUE(driver.snapshot(snapshot("college.png")));
    // Nothing but white left of the title row's marker bar: the row's spare label draws nothing.
    const auto screen = render::renderWindow(*college()->view()->window(), 2);
    for (double y = 328; y < 363; y += 0.5)
        for (double x = 0; x < 13; x += 0.5)
            ASSERT_EQ(screen.pixel(x, y), ui::Color::white()) << "at " << x << "," << y;

    ASSERT_EQ(automation::scrollToEnd(driver), "");
    ASSERT_TRUE(laterPages.waitForArrivals(1));
    expectListForm(app.server.requests("trade/videos").back(), "2", "1");
    laterPages.release(0);
    ASSERT_TRUE(driver.waitForRequests("trade/videos", 3, kPatience));
    ASSERT_TRUE(waitFor([&] { return !college()->footer()->isRefreshing(); }));
    driver.runPending();
    EXPECT_EQ(app.server.requests("trade/videos").size(), 3u);
    EXPECT_EQ(college()->paging().records().size(), 13u);
    EXPECT_EQ(college()->paging().records().back().video_name, "课程t1p2-2");
    EXPECT_EQ(college()->footer()->titleForState(ui::RefreshState::Idle), "没有更多");
}

TEST_F(CollegeTab, EachCategoryButtonOpensItsListPagingWithItsType) {
    auto& driver = launch();
    struct Case {
        const std::shared_ptr<ui::Button>& (OptionView::*button)() const;
        const char* title;
        const char* type;
    };
    const Case cases[] = {{&OptionView::productTrainingBtn, "产品培训", "3"},
                          {&OptionView::wealthFrontierBtn, "财富前沿", "4"},
                          {&OptionView::managementTrainingBtn, "管理培训", "5"},
                          {&OptionView::financialKnowledgeBtn, "金融知识", "6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_EQ(driver.tap((header()->optionView().get()->*c.button)()).failure, "");
        auto list = topAs<CollegeCategoryViewController>();
        ASSERT_TRUE(list);
        ASSERT_TRUE(driver.waitForText("课程t" + std::string(c.type) + "p1-0", kPatience));
        ASSERT_TRUE(settle(driver, list->paging()));
        EXPECT_EQ(driver.expectText(c.title), "");
        EXPECT_FALSE(tabBarShown());
        ASSERT_FALSE(listRequests(c.type).empty());
        expectListForm(listRequests(c.type).front(), "1", c.type);
        if (c.type == std::string("4")) {
            test::letScreenRest(driver);
            EXPECT_TRUE(driver.snapshot(snapshot("college-category.png")));
            for (const std::string& text : {std::string(c.title), std::string("课程t4p1-0")})
                EXPECT_EQ(test::drawnOnScreen(driver, text), "") << text;
        }

        ASSERT_EQ(automation::scrollToEnd(driver), "");
        // The footer goes on loading while the end shows; page 2 comes next, behind page 1.
        ASSERT_TRUE(waitFor([&] { return listRequests(c.type).back().form.at("page") != "1"; }));
        ASSERT_TRUE(settle(driver, list->paging()));
        const auto asked = listRequests(c.type);
        const auto second = std::find_if(asked.begin(), asked.end(),
                                         [](const auto& r) { return r.form.at("page") != "1"; });
        expectListForm(*second, "2", c.type);
        ASSERT_GE(list->tableView()->numberOfRowsInSection(0), 13);
        EXPECT_EQ(list->paging().records().at(10).video_name,
                  "课程t" + std::string(c.type) + "p2-0");

        ASSERT_EQ(driver.tap(titleBarBack(driver)).failure, "");
        driver.runPending();
        EXPECT_EQ(top(), college());
        EXPECT_TRUE(tabBarShown());
    }
    EXPECT_EQ(stack()->viewControllers().size(), 1u);
}

TEST_F(CollegeTab, CategoryListBringsTheTabBarBackHoweverItIsLeft) {
    auto& driver = launch();
    ASSERT_EQ(driver.tap(header()->optionView()->financialKnowledgeBtn()).failure, "");
    ASSERT_TRUE(driver.waitForText("课程t6p1-0", kPatience));
    EXPECT_FALSE(tabBarShown());
    stack()->popToRootViewControllerAnimated(true);
    driver.runPending();
    EXPECT_TRUE(tabBarShown());
}

TEST_F(CollegeTab, CourseTapPushesOneCoursePagePlayingTheCourseAboveItsWebPage) {
    auto& driver = launch();
    test::HeldReplies held;
    app.server.route("trade/video", held.handler());
    ASSERT_EQ(automation::tapItem(driver, 0, 1), "");
    ASSERT_TRUE(held.waitForArrivals(1));
    // Further taps while the request is out push nothing more.
    EXPECT_EQ(automation::tapItem(driver, 0, 2), "");
    held.release(0, {200, success({{"video_url", videoURL()}, {"url", coursePageURL()}})});
    ASSERT_TRUE(driver.waitForRequests("trade/video", 1, kPatience));
    driver.runPending();
    ASSERT_EQ(app.server.requests("trade/video").size(), 1u);
    EXPECT_EQ(app.server.requests("trade/video").front().form,
              (std::map<std::string, std::string>{{"phone_system", "2"},
                                                  {"appid", "1"},
                                                  {"version_code", "1"},
                                                  {"token", hometest::kToken},
                                                  {"videoId", "t1p1-0"},
                                                  {"route", "trade/video"}}));
    ASSERT_EQ(stack()->viewControllers().size(), 2u);
    auto page = topAs<CollegeDetailViewController>();
    ASSERT_TRUE(page);
    EXPECT_FALSE(tabBarShown());
    EXPECT_TRUE(CollegeRotation::allowed());

    const auto player = page->videoController();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 375, 260}));
    EXPECT_EQ(page->video().url, videoURL());
    // The web page fills what the player leaves, so its end can be scrolled into view.
    EXPECT_EQ(page->webView()->frame(), (ui::Rect{0, 260, 375, 667 - 260}));
    ASSERT_TRUE(driver.waitForText("课程讲义", kPatience));
    // The course video plays: its frames are decoded as the clock runs.
    ASSERT_TRUE(framesCameIn(*player));
    driver.advance(1.0);
    EXPECT_GT(player->player()->currentTime().seconds(), 0.5);
    // The page painted, however long that takes on a busy machine.
    ASSERT_TRUE(driver.waitForContent(kPatience));
    EXPECT_TRUE(driver.snapshot(snapshot("college-course.png")));
    expectVideoDrawn(driver, *player->view());
    EXPECT_EQ(test::drawnOnScreen(driver, "课程讲义"), "");

    ASSERT_TRUE(driver.rotate(ui::Orientation::LandscapeLeft));
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_TRUE(page->webView()->isHidden());
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 667, 375}));
    driver.advance(1.0);
    EXPECT_TRUE(driver.snapshot(snapshot("college-course-landscape.png")));
    expectVideoDrawn(driver, *player->view());
    ASSERT_TRUE(driver.rotate(ui::Orientation::Portrait));
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_FALSE(page->webView()->isHidden());

    auto& controls = static_cast<media::VideoPlayerView&>(*player->view());
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), 1) << "the page shows the light bar";
    ASSERT_EQ(driver.tap(controls.backButton).failure, "");
    driver.runPending();
    EXPECT_EQ(top(), college());
    EXPECT_TRUE(tabBarShown());
    EXPECT_FALSE(CollegeRotation::allowed()) << "the college tab turns landscape off again";
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), 0) << "going back sets the default bar";
    expectListTakesTapsAfterItsPause(driver);
}

// 学院 with the device already held sideways (the tab stays upright), then a course: the player
// takes the whole turned screen with its controls, and the course's page comes back inline
// when the device is turned back.
TEST_F(CollegeTab, ACourseOpenedOnADeviceHeldSidewaysPlaysAtFullScreen) {
    auto& driver = launch();
    EXPECT_FALSE(driver.rotate(ui::Orientation::LandscapeRight)) << "the college tab stays upright";
    auto page = openCourse(driver, 1);
    ASSERT_TRUE(page);
    const auto player = page->videoController();
    auto& controls = static_cast<media::VideoPlayerView&>(*player->view());
    const ui::Rect screen = ui::Screen::main().bounds();
    EXPECT_EQ(screen, (ui::Rect{0, 0, 667, 375}));
    EXPECT_EQ(driver.window()->frame(), screen) << "the window follows";
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(player->view()->convertRectToView(player->view()->bounds(), nullptr), screen);
    const auto bar = controls.controlBar->convertRectToView(controls.controlBar->bounds(), nullptr);
    EXPECT_LE(bar.y + bar.height, screen.height) << "the control bar is on screen";
    EXPECT_EQ(bar.width, screen.width);
    EXPECT_TRUE(page->webView()->isHidden());
    // The picture once the course's first frames are in.
    ASSERT_TRUE(framesCameIn(*player));
    driver.advance(1.0);
    EXPECT_TRUE(driver.snapshot(snapshot("college-course-opened-sideways.png")));
    expectVideoDrawn(driver, *player->view());

    ASSERT_TRUE(driver.rotate(ui::Orientation::Portrait));
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 375, 260}));
    EXPECT_FALSE(page->webView()->isHidden());
    EXPECT_EQ(page->webView()->frame(), (ui::Rect{0, 260, 375, 667 - 260}));
    EXPECT_EQ(driver.window()->frame(), (ui::Rect{0, 0, 375, 667}));

    // With the player's lock on, turning the device turns neither the player nor the window.
    ASSERT_EQ(driver.tap(controls.lockButton).failure, "");
    ASSERT_TRUE(player->isScreenLocked());
    EXPECT_FALSE(driver.rotate(ui::Orientation::LandscapeRight));
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(driver.window()->frame(), (ui::Rect{0, 0, 375, 667}));
    ASSERT_TRUE(driver.rotate(ui::Orientation::Portrait));
    ASSERT_EQ(driver.tap(controls.backButton).failure, "");
    driver.runPending();
    EXPECT_EQ(top(), college());
    expectListTakesTapsAfterItsPause(driver);
}

// Leaving a course page puts every bar back as it was: no navigation bar over the screen's own
// title bar, and its list where it was, so that taps land where the user sees things.
TEST_F(CollegeTab, LeavingACoursePageLeavesTheBarsAsTheyWere) {
    auto& driver = launch();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::View>()> openList;
        std::function<std::string()> tapCourse;
    };
    const Case cases[] = {
        {"from the college tab",
         [&]() -> std::shared_ptr<ui::View> { return college()->myCollectionView(); },
         [&] { return automation::tapItem(driver, 0, 1); }},
        {"from a category list",
         [&]() -> std::shared_ptr<ui::View> {
             EXPECT_EQ(driver.tap(header()->optionView()->wealthFrontierBtn()).failure, "");
             test::require(driver.waitForText("课程t4p1-0", kPatience), "the category list shown");
             auto list = topAs<CollegeCategoryViewController>();
             test::require(list && settle(driver, list->paging()), "the category list settled");
             return list ? list->tableView() : nullptr;
         },
         [&] { return automation::tapRow(driver, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = c.openList();
        ASSERT_TRUE(list);
        const auto before = list->convertRectToView(list->bounds(), nullptr);
        const auto screen = top();
        ASSERT_TRUE(stack()->isNavigationBarHidden());

        ASSERT_EQ(c.tapCourse(), "");
        ASSERT_TRUE(waitFor([&] { return topAs<CollegeDetailViewController>() != nullptr; }));
        auto page = topAs<CollegeDetailViewController>();
        auto& controls = static_cast<media::VideoPlayerView&>(*page->videoController()->view());
        ASSERT_EQ(driver.tap(controls.backButton).failure, "");
        page.reset();
        driver.runPending();
        driver.window()->layoutIfNeeded();

        ASSERT_EQ(top(), screen);
        EXPECT_TRUE(stack()->isNavigationBarHidden());
        EXPECT_TRUE(driver.findByClass<ui::NavigationBar>().empty())
            << "no navigation bar above the screen's own";
        EXPECT_EQ(list->convertRectToView(list->bounds(), nullptr), before);
        expectListTakesTapsAfterItsPause(driver);
    }
    // The list's first row still answers a tap where it is seen.
    ASSERT_EQ(automation::tapRow(driver, 0, 0), "");
    ASSERT_TRUE(driver.waitForRequests("trade/video", 3, kPatience));
    driver.runPending();
    EXPECT_TRUE(topAs<CollegeDetailViewController>());
    driver.advance(3.0);  // the list's pause after a course tap runs out
}

// A course whose video cannot be loaded: the player stops its spinner and says so in its own
// area; the page shows no message box of its own, and its way back still works.
TEST_F(CollegeTab, ACourseVideoThatCannotBeLoadedIsShownByThePlayerAlone) {
    courseData = [this](const test::RecordedRequest&) {
        return nlohmann::json{{"video_url", app.server.baseUrl() + "/video/missing.mp4"},
                              {"url", coursePageURL()}};
    };
    auto& driver = launch();
    const auto below = top();
    auto page = openCourse(driver, 1);
    ASSERT_TRUE(page);
    auto& controls = static_cast<media::VideoPlayerView&>(*page->videoController()->view());
    ASSERT_TRUE(driver.waitForText("视频加载失败", kPatience));
    EXPECT_FALSE(controls.spinner->isAnimating());
    driver.advance(5.0);
    driver.runPending();
    // Said once, by the player, inside its frame; the page presents nothing.
    const auto said = driver.findAll("视频加载失败");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said.front(), controls.failureLabel);
    const ui::Rect player = controls.convertRectToView(controls.bounds(), nullptr);
    const ui::Rect text = said.front()->convertRectToView(said.front()->bounds(), nullptr);
    EXPECT_EQ(player, (ui::Rect{0, 0, 375, 260}));
    EXPECT_TRUE(text.x >= player.x && text.y >= player.y && text.maxX() <= player.maxX() &&
                text.maxY() <= player.maxY())
        << "the text lies inside the player";
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_EQ(driver.window()->rootViewController()->presentedViewController(), nullptr);

    // The player's back control, as a finger uses it, leaves the page.
    ASSERT_EQ(driver.tap(driver.findVisible("#video-back")).failure, "");
    page.reset();
    driver.runPending();
    EXPECT_EQ(top(), below);
    expectListTakesTapsAfterItsPause(driver);
}

TEST_F(CollegeTab, WindowsBecomingVisibleLeaveLandscapeToTheCoursePageOnly) {
    auto& driver = launch();
    auto page = openCourse(driver, 1);
    ASSERT_TRUE(page);
    const auto observers = ns::NotificationCenter::defaultCenter().observerCountForTesting();
    auto windowShows = [] {
        ns::NotificationCenter::defaultCenter().postNotificationName(
            "UIWindowDidBecomeVisibleNotification");
    };
    windowShows();
    EXPECT_TRUE(CollegeRotation::allowed());

    page->videoController()->backAction();
    page.reset();
    driver.runPending();
    ASSERT_EQ(top(), college());
    CollegeRotation::allow(true);
    windowShows();
    EXPECT_FALSE(CollegeRotation::allowed());

    // Coming and going registers nothing more.
    ASSERT_EQ(driver.tap(header()->optionView()->productTrainingBtn()).failure, "");
    ASSERT_TRUE(driver.waitForText("课程t3p1-0", kPatience));
    ASSERT_EQ(driver.tap(titleBarBack(driver)).failure, "");
    driver.runPending();
    EXPECT_LT(ns::NotificationCenter::defaultCenter().observerCountForTesting(), observers);
    expectListTakesTapsAfterItsPause(driver);
}

TEST_F(CollegeTab, CourseRepliesThatCannotOpenAPage) {
    courseData = [this](const test::RecordedRequest& request) -> nlohmann::json {
        if (request.form.at("videoId") == "t1p1-1") return {{"video_url", 5}, {"url", nullptr}};
        return {{"video_url", videoURL()}, {"url", coursePageURL()}};
    };
    coursesOnPage = [](const test::RecordedRequest& request) {
        return request.form.at("page") == "1" ? 3 : 0;
    };
    auto& driver = launch();

    // Values that are not text count as absent: the page opens without them.
    auto page = openCourse(driver, 2);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->video().url, "");
    EXPECT_EQ(page->videoUrl(), "");
    page->videoController()->backAction();
    driver.runPending();
    driver.advance(3.0);

    // A reply that comes back after the user went elsewhere pushes nothing over it.
    test::HeldReplies held;
    app.server.route("trade/video", held.handler());
    ASSERT_EQ(automation::tapItem(driver, 0, 1), "");
    ASSERT_TRUE(held.waitForArrivals(1));
    ASSERT_EQ(driver.tap(header()->optionView()->managementTrainingBtn()).failure, "");
    held.release(0, {200, success({{"video_url", videoURL()}, {"url", coursePageURL()}})});
    ASSERT_TRUE(driver.waitForRequests("trade/video", 2, kPatience));
    driver.runPending();
    EXPECT_TRUE(topAs<CollegeCategoryViewController>());
    EXPECT_EQ(stack()->viewControllers().size(), 2u);
    expectListTakesTapsAfterItsPause(driver);
}

TEST_F(CollegeTab, CourseWithoutAnIdAsksNothing) {
    auto& driver = launch();
    auto list = courses(2, "x", pictureURL());
    list[0].erase("video_id");
    ASSERT_EQ(answerListAfter(driver, [&] { return automation::pullToRefresh(driver); },
                              {200, success({{"video", list}})}),
              "");
    ASSERT_TRUE(driver.waitForText("课程x1", kPatience));
    driver.runPending();
    ASSERT_EQ(automation::tapItem(driver, 0, 1), "");
    driver.runPending();
    EXPECT_EQ(college()->myCollectionView()->allowsSelection(), true);
    auto course = openCourse(driver, 2);
    ASSERT_TRUE(course);
    ASSERT_EQ(app.server.requests("trade/video").size(), 1u);
    EXPECT_EQ(app.server.requests("trade/video").front().form.at("videoId"), "x1");
    expectListTakesTapsAfterItsPause(driver);
}

TEST_F(CollegeTab, AFailedNextPageKeepsTheCoursesAndThePage) {
    auto& driver = launch();
    // A refused next page: the page stays, the footer stops, the courses stay.
    ASSERT_EQ(answerListAfter(driver, [&] { return automation::scrollToEnd(driver); },
                              {200, frametest::envelope("9999", nullptr, "系统繁忙")}),
              "");
    ASSERT_EQ(driver.answeredRequests("trade/videos"), 3u);
    driver.runPending();
    EXPECT_EQ(driver.expectText("系统繁忙"), "");
    expectListForm(app.server.requests("trade/videos").back(), "2", "1");
    EXPECT_EQ(college()->paging().page(), 1);
    EXPECT_EQ(college()->paging().records().size(), 10u);
    EXPECT_NE(college()->footer()->state(), ui::RefreshState::Refreshing);
    driver.advance(2.0);

    // So the next load-more asks for page 2 again.
    app.server.route("trade/videos", [this](const test::RecordedRequest& request) {
        return test::RouteReply(
            200, success({{"video", courses(3, "again" + request.form.at("page"), pictureURL())}}));
    });
    driver.drag(college()->myCollectionView(), 0, 300);
    ASSERT_EQ(automation::scrollToEnd(driver), "");
    ASSERT_TRUE(driver.waitForRequests("trade/videos", 4, kPatience));
    // The fourth request is the one that matters: once page 2 arrives the end is in view again
    // and the footer may already have asked for page 3.
    expectListForm(app.server.requests("trade/videos").at(3), "2", "1");
}

// A list's own first page comes while its header's is out, and the header's then fails: the
// courses that came stay, and the header stops. First the grid, then a category list.
TEST_F(CollegeTab, TheFirstPageThatCameStaysWhenTheHeadersRequestFails) {
    frametest::HeldReplies held;
    app.server.route("trade/videos", held.handler());
    auto& driver = app.launchSignedIn();
    ASSERT_EQ(driver.tapText("学院"), "");
    ASSERT_TRUE(frametest::answerFirstThenFailSecond(driver, held, "trade/videos",
                                                     success({{"video", courses(7, "grid", "")}})));
    EXPECT_EQ(college()->paging().records().size(), 7u);
    EXPECT_EQ(college()->myCollectionView()->numberOfItemsInSection(0), 8);
    EXPECT_EQ(college()->paging().records().back().video_name, "课程grid6");
    EXPECT_EQ(driver.expectText("课程grid0"), "");
    EXPECT_FALSE(ui::ScrollViewRefresh::header(*college()->myCollectionView())->isRefreshing());

    frametest::HeldReplies listHeld;
    app.server.route("trade/videos", listHeld.handler());
    ASSERT_EQ(driver.tap(header()->optionView()->wealthFrontierBtn()).failure, "");
    ASSERT_TRUE(frametest::answerFirstThenFailSecond(driver, listHeld, "trade/videos",
                                                     success({{"video", courses(7, "list", "")}})));
    auto list = topAs<CollegeCategoryViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 7);
    EXPECT_EQ(list->paging().records().back().video_name, "课程list6");
    EXPECT_EQ(driver.expectText("课程list0"), "");
    EXPECT_FALSE(ui::ScrollViewRefresh::header(*list->tableView())->isRefreshing());
}

// Every first-page reply clears the grid before its code is read: a refused one leaves only
// the section title, and the header stops.
TEST_F(CollegeTab, ARefusedFirstPageEmptiesTheGrid) {
    auto& driver = launch();
    ASSERT_EQ(answerListAfter(driver, [&] { return automation::pullToRefresh(driver); },
                              {200, frametest::envelope("9999", nullptr, "系统繁忙")}),
              "");
    ASSERT_EQ(driver.answeredRequests("trade/videos"), 3u);
    driver.runPending();
    EXPECT_EQ(driver.expectText("系统繁忙"), "");
    EXPECT_EQ(college()->myCollectionView()->numberOfItemsInSection(0), 1);
    EXPECT_EQ(driver.find("课程t1p1-0"), nullptr);
    EXPECT_FALSE(ui::ScrollViewRefresh::header(*college()->myCollectionView())->isRefreshing());
    driver.advance(2.0);
}

}  // namespace
}  // namespace collegetest

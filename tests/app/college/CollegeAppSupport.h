#pragma once

// What the college screens' tests share: the app signed in on the college tab against a
// fixture server that pages courses, answers course requests with the test video and a course
// page, and serves the pictures.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/college/CollegeViewController.h"
#include "app/college/CourseListRefresh.h"
#include "app/frame/HeaderView.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"
#include "tests/app/home/HomeTestSupport.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/HeldReplies.h"

namespace collegetest {

using hometest::success;

// Real seconds a test waits for the server, the web engine or the decoder at most: generous,
// as the machine may be busy.
constexpr double kPatience = 30;

// `count` courses "课程<prefix>0" ... with ids "<prefix>0" ... and a cover picture.
inline nlohmann::json courses(int count, const std::string& prefix, const std::string& picture) {
    auto list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back({{"video_id", prefix + std::to_string(i)},
                        {"video_name", "课程" + prefix + std::to_string(i)},
                        {"video_img", picture},
                        {"introduction", "简介" + std::to_string(i)},
                        {"publish_date", "2026-12-0" + std::to_string(i % 9 + 1)}});
    }
    return list;
}

class CollegeApp : public testing::Test {
  protected:
    // Courses on a page of a "trade/videos" request: 10 on page "1", 3 on later pages.
    std::function<int(const test::RecordedRequest&)> coursesOnPage = [](const auto& request) {
        return request.form.at("page") == "1" ? 10 : 3;
    };
    // Whether "trade/videos" replies for pages after the first wait in `laterPages` until the
    // test releases them (as `coursesReply`).
    bool holdLaterPages = false;
    // The "data" of a "trade/video" reply; by default the test video and the course page.
    std::function<nlohmann::json(const test::RecordedRequest&)> courseData = [this](const auto&) {
        return nlohmann::json{{"video_url", videoURL()}, {"url", coursePageURL()}};
    };

    // Launches signed in, opens the college tab and waits for its first courses.
    automation::AppDriver& launch() {
        app.server.serveStatic("/images/", ns::Bundle::main().resourceRoot() / "images");
        app.server.serveStatic("/video/",
                               std::filesystem::path(mediatest::kVideoPath).parent_path());
        app.server.serveStatic("/college/",
                               std::filesystem::path(__FILE__).parent_path() / "fixtures");
        auto answer = [this](const test::RecordedRequest& request) { return coursesReply(request); };
        app.server.route("trade/videos", [answer, hold = holdLaterPages,
                                          held = laterPages.handler(answer)](
                                             const test::RecordedRequest& request) {
            if (hold && request.form.at("page") != "1") return held(request);
            return answer(request);
        });
        app.server.route("trade/video", [this](const test::RecordedRequest& request) {
            return test::RouteReply(200, success(courseData(request)));
        });
        StartPage start;
        start.college = nlohmann::json::array(
            {{{"college_url", bannerURL()}, {"college_id", "c1"}},
             {{"college_url", app.server.baseUrl() + "/images/placeholder@2x.png"},
              {"college_id", "c2"}}});
        auto& driver = app.launchSignedIn(start);
        EXPECT_EQ(driver.tapText("学院"), "");
        test::require(driver.waitForRequests("trade/videos", 2, kPatience), "both first pages answered");
        test::require(driver.waitForText("课程t1p1-0", kPatience), "the first course shown");
        test::require(settle(driver, college()->paging()), "the list settled");
        return driver;
    }

    // Waits until the list asks for nothing more, then lets the screen lay out as it would
    // before the next frame, so that a finger finds the list as the user sees it.
    [[nodiscard]] bool settle(automation::AppDriver& driver,
                              const CourseListRefresh::Paging& paging) const {
        const bool idle =
            ns::RunLoop::main().waitUntil([&] { return !paging.isLoading(); }, kPatience);
        driver.runPending();
        if (auto window = app.tabBar()->view()->window()) window->layoutIfNeeded();
        return idle;
    }

    // The courses the server sends for a "trade/videos" request.
    test::RouteReply coursesReply(const test::RecordedRequest& request) const {
        const std::string prefix =
            "t" + request.form.at("videoType") + "p" + request.form.at("page") + "-";
        return {200, success({{"video", courses(coursesOnPage(request), prefix, pictureURL())}})};
    }

    std::string bannerURL() const { return app.server.baseUrl() + "/images/home_banner@2x.png"; }
    std::string pictureURL() const { return app.server.baseUrl() + "/images/img_banner@2x.png"; }
    std::string videoURL() const {
        return app.server.baseUrl() + "/video/" +
               std::filesystem::path(mediatest::kVideoPath).filename().string();
    }
    std::string coursePageURL() const { return app.server.baseUrl() + "/college/course.html"; }

    std::shared_ptr<ui::NavigationController> stack() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(
            app.tabBar()->viewControllers().at(1));
    }
    std::shared_ptr<ui::ViewController> top() const { return stack()->topViewController(); }
    template <class T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }
    std::shared_ptr<CollegeViewController> college() const {
        return std::dynamic_pointer_cast<CollegeViewController>(stack()->viewControllers().front());
    }
    bool tabBarShown() const { return !app.tabBar()->tabBar()->isHidden(); }
    // The back button of the title bar on screen.
    std::shared_ptr<ui::Button> titleBarBack(automation::AppDriver& driver) const {
        auto bars = driver.findByClass<HeaderView>();
        return bars.empty() ? nullptr : bars.front()->leftButton();
    }
    // The "trade/videos" requests of one category, in order.
    std::vector<test::RecordedRequest> listRequests(const std::string& videoType) const {
        std::vector<test::RecordedRequest> found;
        for (const auto& request : app.server.requests("trade/videos"))
            if (request.form.at("videoType") == videoType) found.push_back(request);
        return found;
    }
    static std::filesystem::path snapshot(const std::string& name) {
        return frametest::snapshotFolder() / name;
    }

    hometest::HomeApp app;
    // After the app, so that whatever is still held is let go before its server stops.
    test::HeldReplies laterPages;
};

}  // namespace collegetest

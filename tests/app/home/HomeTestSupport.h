#pragma once

// What the home tests share: the app signed in against a fixture server that answers the
// home's routes, stored start-up content, and small readers of what the screens show.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/StartPage.h"
#include "app/frame/UserInfo.h"
#include "platform/share/SocialShare.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace hometest {

using frametest::envelope;
using frametest::success;

constexpr const char* kToken = "tok-123";

// `count` articles "<prefix>0" ... with their ids, like counts and pictures.
inline nlohmann::json articles(int count, const std::string& prefix = "文章") {
    auto list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back({{"news_name", prefix + std::to_string(i)},
                        {"news_id", prefix + "-id" + std::to_string(i)},
                        {"liked_num", std::to_string(i)},
                        {"author_name", "作者"},
                        {"publish_time", "2026-12-01"}});
    }
    return list;
}

// The test pages, served by the fixture server under "/pages/".
inline std::filesystem::path pagesFolder() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures";
}

// A start page of two banners (pictures under `imageBase`) and three notices.
inline StartPage startWithBannersAndNotices(const std::string& imageBase) {
    StartPage page;
    page.index = nlohmann::json::array(
        {{{"index_url", imageBase + "/home_banner@2x.png"}, {"index_id", "b1"}},
         {{"index_url", imageBase + "/img_banner@2x.png"}, {"index_id", "b2"}}});
    page.indexVersion = "1";
    page.notice = nlohmann::json::array({{{"notice_title", "系统维护通知"}, {"notice_id", "n1"}},
                                         {{"notice_title", "新功能上线"}, {"notice_id", "n2"}},
                                         {{"notice_title", "春节放假安排"}, {"notice_id", "n3"}}});
    page.noticeVersion = "1";
    return page;
}

inline std::string consultPage(const nlohmann::json& list) {
    return success({{"consult", list}});
}

// The app signed in (start-up says so) with the start-up content given, against a server
// that answers "trade/consult" with an empty page unless a test says otherwise.
class HomeApp : public frametest::App {
  public:
    automation::AppDriver& launchSignedIn(StartPage startPage = {},
                                          std::function<void()> beforeLaunch = {}) {
        server.serveStatic("/pages/", pagesFolder());
        server.route("index/index",
                     {200, success({{"userVersion", 1},
                                    {"userinfo", {{"token", kToken}, {"user_name", "13800000000"}}}})});
        if (!hasConsultRoute_) server.route("trade/consult", {200, consultPage({})});
        auto& driver = launchAndStart([startPage, beforeLaunch = std::move(beforeLaunch)] {
            share::SocialShare::shared().resetForTesting();
            StartPage::write(startPage);
            if (beforeLaunch) beforeLaunch();
        });
        return driver;
    }
    // Marks that the test answers "trade/consult" itself.
    void answerConsult(test::FixtureServer::Handler handler) {
        hasConsultRoute_ = true;
        server.route("trade/consult", std::move(handler));
    }
    void answerConsult(test::RouteReply reply) {
        hasConsultRoute_ = true;
        server.route("trade/consult", std::move(reply));
    }

    std::string pageURL(const std::string& name) const {
        return server.baseUrl() + "/pages/" + name;
    }

    std::shared_ptr<ui::TabBarController> tabBar() const {
        return rootAs<ui::TabBarController>();
    }

  private:
    bool hasConsultRoute_ = false;
};

// The "page" of every "trade/consult" request with this category, in order.
inline std::vector<std::string> pagesAsked(const test::FixtureServer& server,
                                           const std::string& consultType) {
    std::vector<std::string> pages;
    for (const auto& request : server.requests("trade/consult")) {
        if (request.form.at("consultType") == consultType) pages.push_back(request.form.at("page"));
    }
    return pages;
}

}  // namespace hometest

// The home tab: header, the hottest articles page by page, and where its controls lead.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/StartPage.h"
#include "app/home/BrandIntroductionVC.h"
#include "app/home/HomeViewController.h"
#include "app/home/IndustryDetailsViewController.h"
#include "app/home/IndustryInformationVC.h"
#include "platform/automation/ListDriver.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonValue.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "tests/app/home/HomeTestSupport.h"
#include "tests/support/DrawnScreen.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/LogCapture.h"

namespace {

using hometest::consultPage;
using nlohmann::json;
using hometest::HomeApp;
using hometest::success;

// `count` articles named "p<page>-<i>" as the reply to `page`.
test::RouteReply pageReply(const std::string& page, int count) {
    return {200, consultPage(hometest::articles(count, "p" + page + "-"))};
}

class HomeScreen : public testing::Test {
  protected:
    // Answers "trade/consult" by `answer`. A later page waits in `laterPages` until
    // `loadNextPage` lets it go, once the list has come back from past its end, as it does for
    // a person: arriving while the content is still out there, a page can leave the list at its
    // new end, and the footer then rightly asks for one more, which these tests do not expect.
    void answerConsult(test::FixtureServer::Handler answer) {
        app->answerConsult([answer, held = laterPages->handler(answer)](
                               const test::RecordedRequest& request) {
            if (request.form.at("page") == "1") return answer(request);
            return held(request);
        });
    }
    // Answers each page from `rows` ("page" → number of articles; missing pages are empty).
    void answerPages(std::map<std::string, int> rows) {
        answerConsult([rows](const test::RecordedRequest& request) {
            auto it = rows.find(request.form.at("page"));
            const int count = it == rows.end() ? 0 : it->second;
            return pageReply(request.form.at("page"), count);
        });
    }
    automation::AppDriver& launch() {
        app->server.serveStatic("/images/", ns::Bundle::main().resourceRoot() / "images");
        auto& driver = app->launchSignedIn(
            hometest::startWithBannersAndNotices(app->server.baseUrl() + "/images"));
        // The first page is asked for twice: once as the screen loads, once by its header.
        test::require(driver.waitForRequests("trade/consult", 2), "both first pages answered");
        // The ticker scrolls too; the steps name the list they work on.
        home()->tableView()->setAccessibilityIdentifier("home-list");
        return driver;
    }
    std::shared_ptr<HomeViewController> home() const {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
            app->tabBar()->viewControllers().front());
        return std::dynamic_pointer_cast<HomeViewController>(navigation->viewControllers().front());
    }
    std::shared_ptr<ui::NavigationController> homeStack() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(
            app->tabBar()->viewControllers().front());
    }
    int articleRows() const { return home()->tableView()->numberOfRowsInSection(1); }
    // Scrolls to the end of the list, so that the footer asks for the next page.
    void loadNextPage(size_t requestsSoFar) {
        // From the end of the list the finger first moves back a little, as a user would to
        // make the footer load again.
        auto table = home()->tableView();
        if (table->contentOffset().y > 300) app->driver().drag(table, 0, 200);
        const size_t pagesBefore = laterPages->arrivals();
        test::require(automation::scrollToEnd(app->driver(), "#home-list").empty(),
                      "the list scrolled to its end");
        test::require(laterPages->waitForArrivals(pagesBefore + 1), "the next page asked for");
        laterPages->release(pagesBefore);
        test::require(app->driver().waitForRequests("trade/consult", requestsSoFar + 1),
                      "the next page answered");
        test::require(ns::RunLoop::main().waitUntil(
                          [&] { return !home()->footer()->isRefreshing(); }, 10),
                      "the footer stopped");
        app->driver().runPending();
    }

    // A new app for the next case; the old one goes first.
    void fresh() {
        laterPages = nullptr;
        app = nullptr;
        app = std::make_unique<HomeApp>();
        laterPages = std::make_unique<test::HeldReplies>();
    }

    std::unique_ptr<HomeApp> app = std::make_unique<HomeApp>();
    // After the app, so that whatever is still held is let go before its server stops.
    std::unique_ptr<test::HeldReplies> laterPages = std::make_unique<test::HeldReplies>();
};

TEST_F(HomeScreen, ShowsTheStoredBannerTheNoticesTheModulesAndAsksForHottestArticles) {
    answerPages({{"1", 3}});
    auto& driver = launch();
    auto header = home()->headerView();
    EXPECT_EQ(header->bannerView()->imageURLStringsGroup(),
              (std::vector<std::string>{app->server.baseUrl() + "/images/home_banner@2x.png",
                                        app->server.baseUrl() + "/images/img_banner@2x.png"}));
    EXPECT_EQ(header->modularView()->hornScrollView()->titlesGroup(),
              (std::vector<std::string>{"系统维护通知", "新功能上线", "春节放假安排"}));
    for (const char* text : {"品牌介绍", "行业资讯", "金融学院", "热门文章", "p1-0"}) {
        EXPECT_EQ(driver.expectText(text), "") << text;
    }
    const auto request = app->server.requests("trade/consult").front();
    EXPECT_EQ(request.form, (std::map<std::string, std::string>{{"appid", "1"},
                                                               {"consultType", "2"},
                                                               {"page", "1"},
                                                               {"pagesize", "10"},
                                                               {"phone_system", "2"},
                                                               {"route", "trade/consult"},
                                                               {"token", hometest::kToken},
                                                               {"version_code", "1"}}));
    test::letScreenRest(driver);
    EXPECT_TRUE(driver.snapshot(frametest::snapshotFolder() / "home.png"));
    for (const char* text : {"品牌介绍", "行业资讯", "金融学院", "热门文章", "p1-0"})
        EXPECT_EQ(test::drawnOnScreen(driver, text), "") << text;
}

// The lists the start screen stores as the home screen loads (its write still under way or
// just done) are what the banner and the ticker show, position by position with their ids.
TEST_F(HomeScreen, ShowsTheBannerAndNoticesTheStartScreenJustStored) {
    answerPages({{"1", 1}});
    app->server.serveStatic("/images/", ns::Bundle::main().resourceRoot() / "images");
    const auto sent = hometest::startWithBannersAndNotices(app->server.baseUrl() + "/images");
    auto& driver = app->launchSignedIn({}, [&] {
        app->server.route("index/index",
                          {200, success({{"userVersion", 1},
                                         {"userinfo", {{"token", hometest::kToken}}},
                                         {"index", *sent.index},
                                         {"indexVersion", "1"},
                                         {"notice", *sent.notice},
                                         {"noticeVersion", "1"}})});
    });
    test::require(driver.waitForRequests("trade/consult", 2), "both first pages answered");
    auto header = home()->headerView();
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [&] { return !header->modularView()->hornScrollView()->titlesGroup().empty(); }, 10));
    EXPECT_EQ(header->bannerView()->imageURLStringsGroup(),
              (std::vector<std::string>{app->server.baseUrl() + "/images/home_banner@2x.png",
                                        app->server.baseUrl() + "/images/img_banner@2x.png"}));
    EXPECT_EQ(header->modularView()->hornScrollView()->titlesGroup(),
              (std::vector<std::string>{"系统维护通知", "新功能上线", "春节放假安排"}));
    const auto stored = StartPage::read();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->notice, sent.notice);
    EXPECT_EQ(stored->index, sent.index);
}

// Banner pictures that the server is slow to send hold their downloads only while home is
// shown: a tap on another tab cancels them, freeing the server's connections, and back on home
// they are asked for again and show.
TEST_F(HomeScreen, BannerPicturesStillComingWhenHomeIsLeftAreCancelledAndAskedAgainOnReturn) {
    answerPages({{"1", 1}});
    const auto images = ns::Bundle::main().resourceRoot() / "images";
    test::HeldReplies pictures;
    for (const char* name : {"home_banner@2x.png", "img_banner@2x.png"}) {
        std::ifstream file(images / name, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        app->server.route(std::string("/held/") + name, pictures.handler([bytes](const auto&) {
            return test::RouteReply{200, bytes};
        }));
    }
    const std::string base = app->server.baseUrl() + "/held";
    auto& driver = app->launchSignedIn(hometest::startWithBannersAndNotices(base));
    test::require(driver.waitForRequests("trade/consult", 2), "both first pages answered");
    ASSERT_TRUE(pictures.waitForArrivals(2));
    auto& client = net::HttpClient::shared();

    ASSERT_EQ(driver.tapText("我的"), "");
    driver.runPending();
    EXPECT_EQ(ui::ImageCache::shared().downloadCount(), 0u) << "nobody on screen waits for them";
    ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return client.openTransferCount() == 0; }, 10))
        << "their connections are let go";

    ASSERT_EQ(driver.tapText("首页"), "");
    driver.runPending();
    ASSERT_TRUE(pictures.waitForArrivals(4)) << "asked for again";
    for (size_t k = 0; k < 4; ++k)
        pictures.release(k);
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [&] {
            return ui::ImageCache::shared().imageFromMemoryCache(base + "/home_banner@2x.png") &&
                   ui::ImageCache::shared().imageFromMemoryCache(base + "/img_banner@2x.png");
        },
        10));
}

// Two articles whose thumbnails are held at the server under "/thumbs/" until the test lets
// each go; a released one answers with a bundle picture.
class HomeThumbnails {
  public:
    explicit HomeThumbnails(HomeApp& app) : base_(app.server.baseUrl() + "/thumbs/") {
        std::ifstream file(ns::Bundle::main().resourceRoot() / "images" / "placeholder@2x.png",
                           std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        for (const char* name : {"a.png", "b.png"}) {
            app.server.route(std::string("/thumbs/") + name, held.handler([bytes](const auto&) {
                return test::RouteReply{200, bytes};
            }));
        }
        list_ = hometest::articles(2, "p1-");
        list_[0]["thumbnail"] = base_ + "a.png";
        list_[1]["thumbnail"] = base_ + "b.png";
    }
    const json& firstPage() const { return list_; }
    bool bothInMemory() const {
        auto& cache = ui::ImageCache::shared();
        return cache.imageFromMemoryCache(base_ + "a.png") &&
               cache.imageFromMemoryCache(base_ + "b.png");
    }

    test::HeldReplies held;

  private:
    std::string base_;
    json list_;
};

// Home asks for its first page twice, and each answer lays the rows with the same thumbnails.
// The second answer, coming while they are still on their way, keeps those downloads: each
// thumbnail is asked for once, and its first request brings it.
TEST_F(HomeScreen, BothAnswersToTheFirstPageAskForEachThumbnailOnce) {
    HomeThumbnails thumbnails(*app);
    test::HeldReplies secondAnswer;
    const auto list = thumbnails.firstPage();
    auto firstPages = std::make_shared<std::atomic<int>>(0);
    app->answerConsult([list, firstPages, second = secondAnswer.handler([list](const auto&) {
                            return test::RouteReply{200, consultPage(list)};
                        })](const test::RecordedRequest& request) {
        if (request.form.at("page") != "1") return pageReply(request.form.at("page"), 0);
        if (++*firstPages == 1) return test::RouteReply{200, consultPage(list)};
        return second(request);
    });
    auto& driver = app->launchSignedIn();
    ASSERT_TRUE(thumbnails.held.waitForArrivals(2)) << "the first answer's rows ask for them";
    ASSERT_TRUE(secondAnswer.waitForArrivals(1));
    secondAnswer.release(0);
    ASSERT_TRUE(driver.waitForRequests("trade/consult", 2));
    driver.runPending();

    thumbnails.held.release(0);
    thumbnails.held.release(1);
    ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return thumbnails.bothInMemory(); }, 10))
        << "the requests that went first bring them";
    EXPECT_EQ(thumbnails.held.arrivals(), 2u);
    EXPECT_EQ(app->server.requests("/thumbs/a.png").size(), 1u);
    EXPECT_EQ(app->server.requests("/thumbs/b.png").size(), 1u);
}

// The article page covers home full screen: home's thumbnails still on their way are let go,
// freeing their connections for the article, and asked for again when the article closes.
TEST_F(HomeScreen, ThumbnailsUnderAnOpenArticleAreLetGoAndAskedAgainWhenItCloses) {
    HomeThumbnails thumbnails(*app);
    const auto list = thumbnails.firstPage();
    answerConsult([list](const test::RecordedRequest&) {
        return test::RouteReply{200, consultPage(list)};
    });
    app->server.route("trade/news", [this](const test::RecordedRequest&) {
        return test::RouteReply(200, success({{"url", app->pageURL("article.html")}}));
    });
    auto& driver = launch();
    ASSERT_TRUE(thumbnails.held.waitForArrivals(2));
    auto& client = net::HttpClient::shared();

    ASSERT_EQ(driver.tapText("p1-0"), "");
    auto article = std::dynamic_pointer_cast<IndustryDetailsViewController>(
        home()->presentedViewController());
    ASSERT_TRUE(article);
    ASSERT_TRUE(driver.waitForRequest("trade/news"));
    ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return client.openTransferCount() == 0; }, 10))
        << "their connections are let go";

    ASSERT_TRUE(driver.tap(article->headView()->leftButton()));
    driver.runPending();
    ASSERT_TRUE(thumbnails.held.waitForArrivals(4)) << "asked for again once home shows";
    thumbnails.held.release(2);
    thumbnails.held.release(3);
    ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return thumbnails.bothInMemory(); }, 10));
}

// What the header shows: the banner's addresses, the ticker's lines and the banner's ids (which
// only a tap on the banner tells, in the log).
struct HeaderContent {
    std::vector<std::string> banners;
    std::vector<std::string> notices;
    std::vector<std::string> bannerIds;

    bool operator==(const HeaderContent&) const = default;
    friend void PrintTo(const HeaderContent& content, std::ostream* out) {
        *out << content.banners.size() << " banners, " << content.notices.size() << " notices;";
        for (size_t i = 0; i < 4 && i < content.banners.size() && i < content.notices.size(); ++i)
            *out << " [" << content.banners[i] << " | " << content.notices[i] << "]";
        for (const auto& id : content.bannerIds)
            *out << " id " << id;
    }
};

// A relaunch reads the lists it shows where they stand in the stored record; it shows what
// the launch that stored them showed, which is what the lists sent hold, entry by entry:
// entries that lack a key or are no object keep their place, numbers show as text.
TEST_F(HomeScreen, ARelaunchShowsFromTheStoredRecordWhatTheLaunchThatStoredItShowed) {
    answerPages({{"1", 1}});
    app->server.serveStatic("/images/", ns::Bundle::main().resourceRoot() / "images");
    json banners = json::array();
    json notices = json::array();
    for (int i = 0; i < 3000; ++i) {
        const auto n = std::to_string(i);
        banners.push_back({{"index_url", app->server.baseUrl() + "/images/home_banner@2x.png?n=" + n},
                           {"index_id", "b" + n},
                           {"extra", {{"nested", json::array({i, true, nullptr})}}}});
        notices.push_back({{"notice_title", "公告 " + n}, {"notice_id", i}});
    }
    banners[1].erase("index_url");
    banners[2]["index_id"] = 2.5;
    notices[1]["notice_title"] = 42;
    notices[2] = "no entry";
    notices[3]["notice_title"] = json::object();
    const json signedIn = {{"userVersion", 1}, {"userinfo", {{"token", hometest::kToken}}}};
    json withLists = signedIn;
    withLists.update({{"index", banners}, {"indexVersion", "1"}, {"notice", notices}, {"noticeVersion", "1"}});

    const auto shown = [&](automation::AppDriver& driver) {
        test::require(driver.waitForRequests("trade/consult", 2), "both first pages answered");
        auto header = home()->headerView();
        test::require(ns::RunLoop::main().waitUntil(
                          [&] { return !header->modularView()->hornScrollView()->titlesGroup().empty(); },
                          10),
                      "the ticker filled");
        HeaderContent content{header->bannerView()->imageURLStringsGroup(),
                              header->modularView()->hornScrollView()->titlesGroup(),
                              {}};
        test::LogCapture log;
        for (int index : {0, 1, 2, 2999})
            header->CycleBannerTap(index);
        const std::string said = "点击的图片ID";
        for (const auto& line : log.lines()) {
            if (const auto at = line.find(said); at != std::string::npos)
                content.bannerIds.push_back(line.substr(at + said.size()));
        }
        return content;
    };
    HeaderContent sent{{}, {}, {"b0", "b1", "2.5", "b2999"}};
    for (const auto& banner : banners)
        sent.banners.push_back(ns::textValue(banner, "index_url").value_or(""));
    for (const auto& notice : notices)
        sent.notices.push_back(ns::textValue(notice, "notice_title").value_or(""));
    ASSERT_EQ(sent.banners[1], "");
    ASSERT_EQ(sent.notices[1], "42");

    app->server.route("index/index", {200, success(withLists)});
    auto& driver = app->launchAndStart([] { share::SocialShare::shared().resetForTesting(); });
    EXPECT_EQ(shown(driver), sent);

    // The server sends no lists now: the stored ones stay, and are read from the file.
    app->server.route("index/index", {200, success(signedIn)});
    driver.launch();
    test::require(driver.waitForRequest("index/index"), "the start screen answered");
    EXPECT_EQ(shown(driver), sent);
}

// The hottest articles page by page: the rows held and what the footer says afterwards.
TEST_F(HomeScreen, PagesThroughHottestArticles) {
    struct Case {
        const char* name;
        std::map<std::string, int> pages;
        size_t loads;  // pages asked for beyond the first
        int rows;
        bool footerHidden;
        std::string footerTitle;
    };
    const Case cases[] = {
        {"empty first page", {{"1", 0}}, 0, 0, true, ""},
        {"seven rows", {{"1", 7}}, 1, 7, false, "没有更多"},
        {"exactly ten", {{"1", 10}}, 0, 10, false, "上拉加载"},
        {"page three at 25", {{"1", 10}, {"2", 10}, {"3", 5}}, 2, 25, false, "没有更多"},
        {"page three at 30", {{"1", 10}, {"2", 10}, {"3", 10}}, 2, 30, false, "上拉加载"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->server.reset();
        answerPages(c.pages);
        launch();
        for (size_t load = 0; load < c.loads; ++load) loadNextPage(2 + load);
        app->driver().runPending();
        EXPECT_EQ(articleRows(), c.rows);
        const auto footer = home()->footer();
        EXPECT_EQ(footer->isHidden(), c.footerHidden);
        EXPECT_EQ(footer->titleForState(ui::RefreshState::Idle), c.footerTitle);
        std::vector<std::string> asked{"1", "1"};
        for (size_t load = 0; load < c.loads; ++load) asked.push_back(std::to_string(load + 2));
        EXPECT_EQ(hometest::pagesAsked(app->server, "2"), asked);
        for (const auto& request : app->server.requests("trade/consult")) {
            EXPECT_EQ(request.form.at("pagesize"), "10");
        }
        fresh();
    }
}

// A pull-down empties the articles: refused or failed, it leaves only the "热门文章" row, and
// the header stops.
TEST_F(HomeScreen, PullDownEndsOnEveryOutcomeAndLeavesOnlyTheHotArticlesRow) {
    struct Case {
        const char* name;
        test::RouteReply reply;
        std::string message;
    };
    const Case cases[] = {
        {"refused", {200, hometest::envelope("1001", nullptr, "服务繁忙")}, "服务繁忙"},
        {"transport failure", {500, "down"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerPages({{"1", 10}});
        auto& driver = launch();
        ASSERT_EQ(articleRows(), 10);
        // Held until the pull has seen its header refreshing.
        test::HeldReplies held;
        app->answerConsult(held.handler());
        auto table = home()->tableView();
        ASSERT_EQ(automation::pullToRefresh(driver, "#home-list"), "");
        ASSERT_TRUE(held.waitForArrivals(1));
        held.release(0, c.reply);
        ASSERT_TRUE(driver.waitForRequests("trade/consult", 3));
        driver.runPending();
        auto header = ui::ScrollViewRefresh::header(*table);
        EXPECT_EQ(header->state(), ui::RefreshState::Idle);
        EXPECT_EQ(articleRows(), 0);
        EXPECT_EQ(home()->tableView()->numberOfRowsInSection(0), 1);
        if (!c.message.empty()) {
            EXPECT_EQ(driver.expectText(c.message), "");
        }
        driver.advance(1.5);
        fresh();
    }
}

TEST_F(HomeScreen, LateReplyOfTheFirstPageIsDroppedAfterPageTwo) {
    // The two first-page requests can reach the server in either order, so both get the same
    // rows: were the late one taken after page two, the list would be back at ten rows.
    test::HeldReplies late;
    auto firstPageReplies = std::make_shared<int>(0);
    answerConsult(
        [firstPageReplies, held = late.handler()](const test::RecordedRequest& request) {
            const std::string page = request.form.at("page");
            if (page == "1" && (*firstPageReplies)++ == 0) return held(request);
            return pageReply(page, 10);
        });
    auto& driver = app->launchSignedIn();
    // Whichever page 1 is held, page two is asked for meanwhile and applied first, so the
    // late one is older than what the list shows when it comes.
    ASSERT_TRUE(driver.waitForText("p1-0"));
    home()->tableView()->setAccessibilityIdentifier("home-list");
    loadNextPage(1);
    ASSERT_TRUE(late.waitForArrivals(1));
    late.release(0, pageReply("1", 10));
    ASSERT_TRUE(driver.waitForRequests("trade/consult", 3));
    EXPECT_EQ(articleRows(), 20);
    EXPECT_EQ(home()->paging().records().front().news_name, "p1-0");
    EXPECT_EQ(home()->paging().records().back().news_name, "p2-9");
    EXPECT_EQ(home()->footer()->titleForState(ui::RefreshState::Idle), "上拉加载");
}

// The screen's own first page comes while the header's is out, and the header's then fails:
// the articles that came stay, and the header stops.
TEST_F(HomeScreen, TheFirstPageThatCameStaysWhenTheHeadersRequestFails) {
    frametest::HeldReplies held;
    app->answerConsult(held.handler());
    auto& driver = app->launchSignedIn();
    ASSERT_TRUE(frametest::answerFirstThenFailSecond(
        driver, held, "trade/consult", consultPage(hometest::articles(7, "p1-"))));
    EXPECT_EQ(articleRows(), 7);
    EXPECT_EQ(home()->paging().records().back().news_name, "p1-6");
    EXPECT_EQ(driver.expectText("p1-0"), "");
    EXPECT_FALSE(ui::ScrollViewRefresh::header(*home()->tableView())->isRefreshing());
}

TEST_F(HomeScreen, FailedLoadMoreAsksForTheSamePageAgain) {
    auto secondPageReplies = std::make_shared<int>(0);
    answerConsult([secondPageReplies](const test::RecordedRequest& request) {
        const std::string page = request.form.at("page");
        if (page == "2" && (*secondPageReplies)++ == 0) return test::RouteReply(500, "down");
        return pageReply(page, 10);
    });
    launch();
    loadNextPage(2);
    EXPECT_EQ(articleRows(), 10);
    EXPECT_FALSE(home()->footer()->isRefreshing());
    loadNextPage(3);
    EXPECT_EQ(articleRows(), 20);
    EXPECT_EQ(hometest::pagesAsked(app->server, "2"),
              (std::vector<std::string>{"1", "1", "2", "2"}));
}

TEST_F(HomeScreen, ArticleOpensFromTheListAndALikeReloadsTheFirstPage) {
    answerPages({{"1", 3}});
    app->server.route("trade/news", [this](const test::RecordedRequest&) {
        return test::RouteReply(200, success({{"url", app->pageURL("article.html")}}));
    });
    app->server.route("trade/liked", {200, success({})});
    auto& driver = launch();

    for (bool like : {false, true}) {
        SCOPED_TRACE(like ? "liked" : "not liked");
        const size_t before = app->server.requests("trade/consult").size();
        ASSERT_EQ(driver.tapText("p1-1"), "");
        auto article = std::dynamic_pointer_cast<IndustryDetailsViewController>(
            home()->presentedViewController());
        ASSERT_TRUE(article);
        EXPECT_EQ(article->detailNewsId(), "p1--id1");
        EXPECT_EQ(article->count(), "1");
        ASSERT_TRUE(driver.waitForRequests("trade/news", like ? 2 : 1));
        if (like) {
            ASSERT_TRUE(driver.tap(article->supportBtn()));
            ASSERT_TRUE(driver.waitForRequest("trade/liked"));
        }
        ASSERT_TRUE(driver.tap(article->headView()->leftButton()));
        EXPECT_FALSE(home()->presentedViewController());
        if (like) {
            ASSERT_TRUE(driver.waitForRequests("trade/consult", before + 1));
        }
        driver.runPending();
        EXPECT_EQ(app->server.requests("trade/consult").size(), before + (like ? 1 : 0));
    }
}

TEST_F(HomeScreen, HotArticlesRowAndModulesOpenTheirScreens) {
    answerPages({{"1", 1}});
    app->server.route("brand/introduce", {200, success({})});
    auto& driver = launch();
    auto stack = homeStack();

    ASSERT_EQ(automation::tapRow(driver, 0, 0), "");
    auto hottest = std::dynamic_pointer_cast<IndustryInformationVC>(stack->topViewController());
    ASSERT_TRUE(hottest);
    EXPECT_TRUE(app->tabBar()->tabBar()->isHidden());
    EXPECT_EQ(hottest->topTitleView()->selectedTitleLabel()->text(), "最热");
    ASSERT_TRUE(driver.tap(hottest->backButton()));
    EXPECT_EQ(stack->topViewController(), home());
    EXPECT_FALSE(app->tabBar()->tabBar()->isHidden());

    auto modules = home()->headerView()->modularView();
    ASSERT_TRUE(driver.tap(modules->IndustryInformationBtn()));
    auto all = std::dynamic_pointer_cast<IndustryInformationVC>(stack->topViewController());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->topTitleView()->selectedTitleLabel()->text(), "所有");
    ASSERT_TRUE(driver.tap(all->backButton()));

    ASSERT_TRUE(driver.tap(modules->BrandIntroductionBtn()));
    EXPECT_TRUE(std::dynamic_pointer_cast<BrandIntroductionVC>(stack->topViewController()));
    EXPECT_TRUE(app->tabBar()->tabBar()->isHidden());
    stack->popViewControllerAnimated(false);

    ASSERT_TRUE(driver.tap(modules->FinanceInstituteBtn()));
    EXPECT_EQ(app->tabBar()->selectedIndex(), 1u);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

}  // namespace

// The message list as a user sees it: its pages from "personal/msglist", the footer, and the
// message page a tap opens.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/ScreenFactories.h"
#include "app/personal/LatestNewsVC.h"
#include "app/personal/NewDetailViewController.h"
#include "platform/net/Reachability.h"
#include "platform/ui/TabBar.h"
#include "tests/app/personal/PersonalTestSupport.h"

namespace {

using personaltest::envelope;
using personaltest::PersonalApp;
using personaltest::success;

std::string page(int number, int count) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const int id = (number - 1) * 10 + i + 1;
        list.push_back({{"msg_id", id},
                        {"time", "12-0" + std::to_string(number)},
                        {"msg_title", "消息" + std::to_string(id)},
                        {"msg_content", "内容" + std::to_string(id)},
                        {"img_url", ""}});
    }
    return success({{"msg", list}});
}

// Answers each page with the number of messages the test gives for it.
class MessageServer {
  public:
    explicit MessageServer(test::FixtureServer& server) : counts_(std::make_shared<Counts>()) {
        auto counts = counts_;
        server.route("personal/msglist", [counts](const test::RecordedRequest& request) {
            const int number = std::stoi(request.form.at("page"));
            std::lock_guard lock(counts->mutex);
            auto found = counts->byPage.find(number);
            if (found == counts->byPage.end()) return test::RouteReply{200, envelope("1001", {}, "没有消息")};
            return test::RouteReply{200, page(number, found->second)};
        });
    }
    void set(int number, int count) {
        std::lock_guard lock(counts_->mutex);
        counts_->byPage[number] = count;
    }

  private:
    struct Counts {
        std::mutex mutex;
        std::map<int, int> byPage;
    };
    std::shared_ptr<Counts> counts_;
};

// The list pushed over the personal tab by its row "最新消息", its first two requests answered.
// Timed work it leaves (message boxes) ends before the app goes.
struct OpenedList {
    ~OpenedList() { app.driver().advance(2); }

    void open() {
        app.open();
        list = app.pushMessageList();
        ASSERT_TRUE(list);
        app.driver().runPending();
    }

    size_t asked() const { return app.server.requests("personal/msglist").size(); }
    std::string lastPageAsked() const {
        return app.server.requests("personal/msglist").back().form.at("page");
    }
    // Scrolls to the end, where the footer loads the next page. One drag past the end, as a
    // thumb asks again from a list already resting there.
    void scrollToEnd() {
        app.driver().drag(list->tableView(), 0, -(list->tableView()->contentSize().height + 300));
        app.driver().runPending();
    }
    // A plain drag: the fixture server may answer, and the header stop, before a pull that
    // checks it could see it turn.
    void pullDown() {
        app.driver().drag(list->tableView(), 0, list->tableView()->contentSize().height + 200);
        // The header starts as the content springs back.
        app.driver().letContentRest();
    }

    PersonalApp app;
    MessageServer messages{app.server};
    std::shared_ptr<LatestNewsVC> list;
};

class MessageList : public testing::Test, protected OpenedList {};

TEST_F(MessageList, LoadMoreAppendsTheNextPageAndKeepsAskingAtTheEnd) {
    messages.set(1, 10);
    messages.set(2, 3);
    open();
    scrollToEnd();
    ASSERT_TRUE(app.driver().waitForRequests("personal/msglist", 3));
    app.driver().runPending();
    EXPECT_EQ(app.server.requests("personal/msglist").back().form.at("page"), "2");
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 13);
    // "没有更多" is only a title: the list sends no page size, so a short page says nothing of
    // what follows, and the end of the list asks for the next page still.
    EXPECT_EQ(list->footer()->state(), ui::RefreshState::Idle);
    EXPECT_EQ(list->footer()->stateLabel()->text(), "没有更多");
    messages.set(3, 2);
    scrollToEnd();
    ASSERT_TRUE(app.driver().waitForRequests("personal/msglist", 4));
    app.driver().runPending();
    EXPECT_EQ(lastPageAsked(), "3");
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 15);
    EXPECT_EQ(list->footer()->stateLabel()->text(), "没有更多");
}

// The first page is asked for twice, without a page size; the footer follows the first page
// and, where a case scrolls on, page 2 bringing 3 more. A footer that shows, even reading
// "没有更多", asks for the next page at the end of the list; a hidden one asks for nothing.
TEST(MessageListFooter, FollowsTheRowsHeldAndKeepsAskingWhileShown) {
    struct Case {
        int first;
        bool scrollOn;
        bool hidden;
        std::string title;
        size_t rows;
        std::vector<std::string> shown;
    };
    const Case cases[] = {{0, false, true, "", 0, {}},
                          {3, false, true, "", 3, {"消息1", "内容3"}},
                          {4, false, true, "", 4, {}},
                          {7, false, false, "没有更多", 7, {}},
                          {10, false, false, "上拉加载", 10, {}},
                          {10, true, false, "没有更多", 13, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + (c.scrollOn ? " and 3 more" : ""));
        OpenedList one;
        one.messages.set(1, c.first);
        one.messages.set(2, 3);
        one.open();
        const auto requests = one.app.server.requests("personal/msglist");
        ASSERT_EQ(requests.size(), 2u);
        for (const auto& request : requests) {
            EXPECT_EQ(request.form.at("page"), "1");
            EXPECT_EQ(request.form.count("pagesize"), 0u);
            EXPECT_EQ(request.form.at("token"), personaltest::kToken);
        }
        EXPECT_FALSE(one.list->header()->isRefreshing());
        EXPECT_EQ(one.app.driver().expectText("消息"), "");
        for (const auto& text : c.shown) EXPECT_EQ(one.app.driver().expectText(text), "");
        if (c.scrollOn) {
            one.scrollToEnd();
            ASSERT_TRUE(one.app.driver().waitForRequests("personal/msglist", 3));
            EXPECT_EQ(one.lastPageAsked(), "2");
        }
        const auto& footer = one.list->footer();
        EXPECT_EQ(one.list->tableView()->numberOfRowsInSection(0), static_cast<int>(c.rows));
        EXPECT_EQ(footer->isHidden(), c.hidden);
        EXPECT_FALSE(footer->isRefreshing());
        if (!c.hidden) {
            EXPECT_EQ(footer->stateLabel()->text(), c.title);
        }
        const size_t before = one.asked();
        one.scrollToEnd();
        ASSERT_TRUE(test::Environment::settleRequests());
        one.app.driver().runPending();
        if (!c.hidden) {
            EXPECT_EQ(one.asked(), before + 1);
            EXPECT_EQ(one.lastPageAsked(), c.scrollOn ? "3" : "2");
        } else {
            EXPECT_EQ(one.asked(), before) << "a hidden footer asked";
        }
    }
}

// A load-more that brings nothing ends the footer's spinner and leaves the page where it was.
TEST_F(MessageList, AFailedLoadMoreKeepsTheListAndAsksForTheSamePageNextTime) {
    messages.set(1, 10);
    open();
    struct Case {
        test::RouteReply reply;
        bool offline;
        std::optional<std::string> message;
    };
    const Case cases[] = {{{200, envelope("1001", {}, "没有消息")}, false, "没有消息"},
                          {{500, "down"}, false, std::nullopt},
                          {{200, page(2, 10)}, true, "您的网络存在异常"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.value_or("transport failure"));
        app.server.route("personal/msglist", c.reply);
        if (c.offline)
            net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
        const size_t before = asked();
        scrollToEnd();
        if (c.offline) {
            net::Reachability::setOverrideForTesting(net::Reachability::Override::None);
            EXPECT_EQ(asked(), before);
        } else {
            ASSERT_TRUE(app.driver().waitForRequests("personal/msglist", before + 1));
            EXPECT_EQ(lastPageAsked(), "2");
        }
        EXPECT_EQ(app.shownMessage(), c.message);
        EXPECT_FALSE(list->footer()->isRefreshing());
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 10);
        app.driver().advance(1.5);
    }
    messages.set(2, 10);
    app.server.route("personal/msglist", [](const test::RecordedRequest& request) {
        return test::RouteReply{200, page(std::stoi(request.form.at("page")), 10)};
    });
    const size_t before = asked();
    scrollToEnd();
    ASSERT_TRUE(app.driver().waitForRequests("personal/msglist", before + 1));
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 20);
    EXPECT_EQ(list->paging().records().back().msg_title, "消息20");
}

TEST_F(MessageList, APullDownEndsItsSpinnerAndBringsTheFooterBackWhenMoreMayFollow) {
    messages.set(1, 2);
    open();
    ASSERT_TRUE(list->footer()->isHidden());

    // Refused: the header stops; the pull-down emptied the list, and the refusal brings
    // nothing back.
    app.server.route("personal/msglist", {200, envelope("1001", {}, "稍后再试")});
    pullDown();
    ASSERT_TRUE(app.driver().waitForRequests("personal/msglist", 3));
    EXPECT_EQ(app.shownMessage(), "稍后再试");
    EXPECT_FALSE(list->header()->isRefreshing());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    app.driver().advance(1.5);

    // Offline: nothing is sent and the header stops all the same.
    net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
    pullDown();
    net::Reachability::setOverrideForTesting(net::Reachability::Override::None);
    EXPECT_EQ(asked(), 3u);
    EXPECT_EQ(app.shownMessage(), "您的网络存在异常");
    EXPECT_FALSE(list->header()->isRefreshing());
    app.driver().advance(1.5);

    messages.set(1, 10);
    app.server.route("personal/msglist", [](const test::RecordedRequest& request) {
        return test::RouteReply{200, page(std::stoi(request.form.at("page")), 10)};
    });
    pullDown();
    ASSERT_TRUE(app.driver().waitForRequests("personal/msglist", 4));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 10);
    EXPECT_FALSE(list->footer()->isHidden());
    EXPECT_EQ(list->footer()->stateLabel()->text(), "上拉加载");
    EXPECT_FALSE(list->header()->isRefreshing());
}

// The screen's own first page comes while the header's is out, and the header's then fails:
// the messages that came stay, and the header stops.
TEST(MessageListFirstShow, TheFirstPageThatCameStaysWhenTheHeadersRequestFails) {
    PersonalApp app;
    frametest::HeldReplies held;
    app.server.route("personal/msglist", held.handler());
    app.open();
    ASSERT_EQ(app.tapRow("最新消息"), "");
    ASSERT_TRUE(
        frametest::answerFirstThenFailSecond(app.driver(), held, "personal/msglist", page(1, 7)));
    auto list = app.topAs<LatestNewsVC>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 7);
    EXPECT_EQ(app.driver().expectText("消息7"), "");
    EXPECT_FALSE(list->header()->isRefreshing());
}

TEST_F(MessageList, TappingAMessageOpensItsPage) {
    messages.set(1, 5);
    app.server.route("personal/msgdetail", {200, envelope("1001", {}, "")});
    open();
    ASSERT_EQ(app.driver().tapText("消息3"), "");
    auto page = app.topAs<NewDetailViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->ids(), "3");
    EXPECT_TRUE(app.tabs()->tabBar()->isHidden());
    ASSERT_TRUE(app.driver().waitForRequest("personal/msgdetail"));
    EXPECT_EQ(app.server.requests("personal/msgdetail").at(0).form.at("id"), "3");
}

TEST(MessageListOfAnotherTab, TheWiredFactoryMakesItWithNothingSet) {
    PersonalApp app;
    MessageServer messages{app.server};
    messages.set(1, 1);
    app.open();
    auto list = ScreenFactories::shared().makeMessageList();
    ASSERT_TRUE(std::dynamic_pointer_cast<LatestNewsVC>(list));
    app.personalStack()->pushViewController(list, true);
    ASSERT_TRUE(app.driver().waitForRequests("personal/msglist", 2));
    app.driver().runPending();
    EXPECT_EQ(app.driver().expectText("消息1"), "");
    app.driver().advance(2);
}

}  // namespace

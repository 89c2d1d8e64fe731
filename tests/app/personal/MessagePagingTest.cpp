// The message list's page bookkeeping: which page is asked for and what each outcome does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/personal/MessagePaging.h"

namespace {

using Footer = MessagePaging::Footer;

// Builds count default models whose msg_id is the prefix followed by the index, so messages(2,
// "0") gives "00" and "01". A distinct prefix per reply lets a case tell which reply's rows were
// kept.
std::vector<LatestNewsModel> messages(size_t count, const std::string& prefix = "m") {
    std::vector<LatestNewsModel> list(count);
    for (size_t i = 0; i < count; ++i) list[i].msg_id = prefix + std::to_string(i);
    return list;
}

// Each case feeds page 1 through reload() and each later page through loadMore(), then checks the
// footer and the rows held. The footer is not settled by the total alone: {7, 3} holds 10 rows yet
// reads NoMore, as a single page of 10 reads Normal.
TEST(MessagePaging, TheFooterFollowsTheRowsHeld) {
    struct Case {
        std::vector<size_t> pages;  // rows in each successive reply, page 1 first
        Footer footer;
    };
    // A single page of 0 to 4 rows hides the footer, 5 to 9 shows NoMore and 10 shows Normal. A
    // later page shorter than 10, or one that brings 0, ends at NoMore.
    const Case cases[] = {
        {{0}, Footer::Hidden},        {{4}, Footer::Hidden},       {{5}, Footer::NoMore},
        {{9}, Footer::NoMore},        {{10}, Footer::Normal},      {{10, 10}, Footer::Normal},
        {{10, 9}, Footer::NoMore},    {{7, 3}, Footer::NoMore},    {{10, 10, 0}, Footer::NoMore},
    };
    for (const auto& c : cases) {
        MessagePaging paging;
        auto request = paging.reload();
        for (size_t i = 0; i < c.pages.size(); ++i) {
            // loadMore() is taken even after a NoMore first page, as in {7, 3}, so NoMore does not
            // stop the next request.
            if (i > 0) request = *paging.loadMore();
            // Page numbers count from 1: the reload asks for page 1 and each successful load-more
            // asks for one more.
            ASSERT_EQ(request.page, static_cast<int>(i + 1));
            ASSERT_TRUE(paging.accept(request, messages(c.pages[i], std::to_string(i))));
        }
        size_t total = 0;
        for (size_t n : c.pages) total += n;
        EXPECT_EQ(paging.footer(), c.footer) << ::testing::PrintToString(c.pages);
        EXPECT_EQ(paging.messages().size(), total);
    }
}

TEST(MessagePaging, AReloadThatShowsMoreBringsTheFooterBack) {
    MessagePaging paging;
    ASSERT_TRUE(paging.accept(paging.reload(), messages(3)));
    EXPECT_EQ(paging.footer(), Footer::Hidden);
    ASSERT_TRUE(paging.accept(paging.reload(), messages(10)));
    EXPECT_EQ(paging.footer(), Footer::Normal);
    EXPECT_EQ(paging.messages().size(), 10u);
}

// A refused load-more leaves page() at the last accepted page. The retry therefore asks for "2"
// again rather than "3".
TEST(MessagePaging, AFailedLoadMoreAsksForTheSamePageAgain) {
    MessagePaging paging;
    ASSERT_TRUE(paging.accept(paging.reload(), messages(10)));
    auto second = paging.loadMore();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pageText(), "2");
    EXPECT_TRUE(paging.refuse(*second));
    EXPECT_EQ(paging.page(), 1);
    EXPECT_EQ(paging.loadMore()->pageText(), "2");
}

// Every reload makes all earlier requests stale. accept and refuse return false for a stale
// request and leave the rows untouched.
TEST(MessagePaging, OnlyTheNewestRequestCounts) {
    MessagePaging paging;
    const auto first = paging.reload();
    const auto second = paging.reload();
    // The first reload's reply comes late: dropped.
    EXPECT_FALSE(paging.accept(first, messages(10, "old")));
    EXPECT_TRUE(paging.messages().empty());
    // isLoading stays true because the second reload is still out. Dropping the first one's reply
    // does not end the loading.
    EXPECT_TRUE(paging.isLoading());
    // No load-more while a request is out.
    EXPECT_FALSE(paging.loadMore());
    EXPECT_TRUE(paging.accept(second, messages(6, "new")));
    EXPECT_EQ(paging.messages().front().msg_id, "new0");

    // A pull-down during a load-more supersedes it; the load-more's reply is not appended.
    ASSERT_TRUE(paging.accept(paging.reload(), messages(10)));
    // This load-more asks for page 2 after a reload of 10. The reload right after it makes it
    // stale before its reply comes.
    const auto more = *paging.loadMore();
    const auto reload = paging.reload();
    EXPECT_FALSE(paging.accept(more, messages(10, "late")));
    EXPECT_FALSE(paging.refuse(more));
    EXPECT_TRUE(paging.accept(reload, messages(10, "fresh")));
    EXPECT_EQ(paging.messages().size(), 10u);
    EXPECT_EQ(paging.message(0)->msg_id, "fresh0");
    // With 10 rows held, index 10 is one past the end, and message() is expected to return null
    // there rather than a row.
    EXPECT_EQ(paging.message(10), nullptr);
}

TEST(LatestNewsModel, NumbersBecomeTheirTextAndUnknownKeysAreIgnored) {
    const auto model = LatestNewsModel::fromServer(nlohmann::json{
        {"msg_id", 12}, {"time", 1480000000}, {"msg_title", "标题"}, {"extra", "x"},
        {"img_url", nullptr}});
    EXPECT_EQ(model.msg_id, "12");
    EXPECT_EQ(model.time, "1480000000");
    EXPECT_EQ(model.msg_title, "标题");
    EXPECT_EQ(model.msg_content, "");
    EXPECT_EQ(model.img_url, "");
}

}  // namespace

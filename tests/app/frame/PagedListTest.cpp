// The page bookkeeping every paged list shares, and how its footer shows on the refresh control.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/frame/PagedList.h"
#include "app/frame/PagedListRefresh.h"
#include "platform/ui/RefreshFooter.h"

namespace {

using Rows = PagedList<std::string>;
using Footer = ListFooter;

std::vector<std::string> rows(size_t count, const std::string& prefix = "r") {
    std::vector<std::string> list;
    for (size_t i = 0; i < count; ++i)
        list.push_back(prefix + std::to_string(i));
    return list;
}

// `page` as the list holds it.
Rows::Rows held(const std::vector<std::string>& page) {
    return {page.begin(), page.end()};
}

TEST(PagedListFooter, DecidedByThePageAppliedAndTheRowsHeld) {
    struct Case {
        FooterRule rule;
        int page;
        size_t held;
        std::optional<Footer> footer;
    };
    const FooterRule lists;        // every list of the app: 10 a page, 5 to show
    const FooterRule wide{20, 3};  // a rule of another list
    const Case cases[] = {
        {lists, 1, 0, Footer::Hidden},  {lists, 1, 4, Footer::Hidden},
        {lists, 1, 5, Footer::NoMore},  {lists, 1, 9, Footer::NoMore},
        {lists, 1, 10, Footer::Normal}, {lists, 1, 25, Footer::Normal},
        {lists, 2, 19, Footer::NoMore}, {lists, 2, 20, std::nullopt},
        {lists, 3, 25, Footer::NoMore}, {lists, 3, 30, std::nullopt},
        {wide, 1, 2, Footer::Hidden},   {wide, 1, 3, Footer::NoMore},
        {wide, 1, 19, Footer::NoMore},  {wide, 1, 20, Footer::Normal},
        {wide, 2, 39, Footer::NoMore},  {wide, 2, 40, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(footerAfterPage(c.rule, c.page, c.held), c.footer)
            << "page " << c.page << ", " << c.held << " held, page size " << c.rule.pageSize;
    }
}

// Pages applied one after the other, each asked for by a load-more after the first.
TEST(PagedList, FooterAndRowsFollowTheRunOfPages) {
    struct Case {
        std::vector<size_t> pages;  // rows brought by pages 1, 2, ...
        Footer footer;
        size_t held;
    };
    const Case cases[] = {
        {{0}, Footer::Hidden, 0},          {{4}, Footer::Hidden, 4},
        {{7}, Footer::NoMore, 7},          {{10}, Footer::Normal, 10},
        {{7, 0}, Footer::NoMore, 7},       {{7, 3}, Footer::NoMore, 10},
        {{10, 5}, Footer::NoMore, 15},     {{10, 10}, Footer::Normal, 20},
        {{10, 10, 5}, Footer::NoMore, 25}, {{10, 10, 10}, Footer::Normal, 30},
        {{10, 10, 0}, Footer::NoMore, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pages));
        Rows list;
        auto request = list.reload();
        for (size_t i = 0; i < c.pages.size(); ++i) {
            if (i > 0) request = *list.loadMore();
            ASSERT_EQ(request.pageText(), std::to_string(i + 1));
            ASSERT_TRUE(list.accept(request, rows(c.pages[i], std::to_string(i) + "-")));
        }
        EXPECT_EQ(list.footer(), c.footer);
        EXPECT_EQ(list.records().size(), c.held);
        EXPECT_EQ(list.page(), static_cast<int>(c.pages.size()));
        if (c.held > 0) {
            EXPECT_EQ(list.records().front(), "0-0");
        }
        EXPECT_EQ(list.record(c.held), nullptr);
    }
}

TEST(PagedList, ALaterFullFirstPageBringsTheFooterBack) {
    for (size_t first : {3u, 7u}) {
        Rows list;
        ASSERT_TRUE(list.accept(list.reload(), rows(first)));
        ASSERT_NE(list.footer(), Footer::Normal);
        ASSERT_TRUE(list.accept(list.reload(), rows(10, "new")));
        EXPECT_EQ(list.footer(), Footer::Normal) << first;
        EXPECT_EQ(list.records(), held(rows(10, "new")));
    }
}

// Replies are applied as they arrive, except one older than a good reply already applied.
TEST(PagedList, RepliesApplyInTheOrderTheyArriveUnlessOlderThanOneApplied) {
    // At first show: the screen's own page 1, then the header's. The first reply arrives while
    // the header's is out, and the header's then fails: the first reply's rows stay.
    {
        Rows list;
        const auto first = list.reload();
        const auto header = list.reload();
        EXPECT_FALSE(list.loadMore());  // nothing held yet, and page 1 is asked for
        EXPECT_TRUE(list.accept(first, rows(7, "first")));
        EXPECT_EQ(list.records(), held(rows(7, "first")));
        EXPECT_TRUE(list.isLoading());
        EXPECT_TRUE(list.fail(header));
        EXPECT_FALSE(list.isLoading());
        EXPECT_EQ(list.records(), held(rows(7, "first")));
        EXPECT_EQ(list.footer(), Footer::NoMore);
        EXPECT_EQ(list.loadMore()->page, 2);
    }
    // Both come, in order: the newer replaces the older.
    {
        Rows list;
        const auto first = list.reload();
        const auto header = list.reload();
        EXPECT_TRUE(list.accept(first, rows(3, "first")));
        EXPECT_TRUE(list.accept(header, rows(10, "header")));
        EXPECT_EQ(list.records(), held(rows(10, "header")));
    }
    // The newer comes first: the older one, arriving late, is dropped whatever it says.
    {
        Rows list;
        const auto first = list.reload();
        const auto header = list.reload();
        EXPECT_TRUE(list.accept(header, rows(10, "header")));
        EXPECT_FALSE(list.accept(first, rows(3, "first")));
        EXPECT_EQ(list.records(), held(rows(10, "header")));
        EXPECT_EQ(list.footer(), Footer::Normal);
        ASSERT_TRUE(list.accept(*list.loadMore(), rows(10, "more")));
        EXPECT_EQ(list.records().size(), 20u);
        EXPECT_EQ(list.page(), 2);
    }
    // A newer refusal is no good reply: an older good one arriving after it is still shown.
    {
        Rows list(Rows::Policy::EmptyOnRefusedFirstPage);
        const auto first = list.reload();
        const auto header = list.reload();
        EXPECT_TRUE(list.refuse(header));
        EXPECT_TRUE(list.accept(first, rows(7, "first")));
        EXPECT_EQ(list.records(), held(rows(7, "first")));
    }
}

// A pull-down empties the rows at once; what a load-more asked for before it would follow
// pages no longer held, so it is dropped.
TEST(PagedList, APullDownEmptiesTheRowsAndOutdatesTheLoadMoreBeforeIt) {
    Rows list;
    ASSERT_TRUE(list.accept(list.reload(), rows(10, "p1-")));
    const auto more = *list.loadMore();
    EXPECT_EQ(more.page, 2);
    const auto reload = list.reload();
    EXPECT_TRUE(list.records().empty());
    EXPECT_EQ(list.pageAsked(), 1);
    EXPECT_FALSE(list.accept(more, rows(10, "late")));
    EXPECT_FALSE(list.refuse(more));
    EXPECT_TRUE(list.records().empty());
    EXPECT_TRUE(list.accept(reload, rows(10, "fresh")));
    EXPECT_EQ(list.records(), held(rows(10, "fresh")));
    EXPECT_FALSE(list.fail(more));  // it already ended

    // A pull-down that never gets an answer leaves the rows emptied; the next load-more asks
    // for page 1, so nothing is skipped.
    EXPECT_TRUE(list.fail(list.reload()));
    EXPECT_TRUE(list.records().empty());
    EXPECT_EQ(list.loadMore()->page, 1);
}

TEST(PagedList, AFailedOrRefusedLoadMoreAsksForTheSamePageAgain) {
    enum class Outcome { Refused, Failed };
    for (Outcome outcome : {Outcome::Refused, Outcome::Failed}) {
        SCOPED_TRACE(outcome == Outcome::Refused ? "refused" : "failed");
        Rows list;
        EXPECT_EQ(list.pageAsked(), 1);
        ASSERT_TRUE(list.accept(list.reload(), rows(10)));
        const auto more = *list.loadMore();
        EXPECT_EQ(list.pageAsked(), 2);
        EXPECT_TRUE(outcome == Outcome::Refused ? list.refuse(more) : list.fail(more));
        EXPECT_EQ(list.records().size(), 10u);
        EXPECT_EQ(list.page(), 1);
        EXPECT_EQ(list.pageAsked(), 1);
        EXPECT_EQ(list.footer(), Footer::Normal);
        const auto again = *list.loadMore();
        EXPECT_EQ(again.page, 2);
        EXPECT_TRUE(list.accept(again, rows(10, "p2-")));
        EXPECT_EQ(list.records().back(), "p2-9");
        EXPECT_EQ(list.loadMore()->page, 3);
    }
}

// Applying a page touches that page alone: the rows already held stay where they are, so a
// long list does not move all it holds whenever it grows.
TEST(PagedList, RowsAlreadyHeldStayPutWhilePagesAreAdded) {
    Rows list;
    ASSERT_TRUE(list.accept(list.reload(), rows(10, "p1-")));
    const std::string* first = list.record(0);
    const std::string* last = list.record(9);
    for (int page = 2; page <= 100; ++page)
        ASSERT_TRUE(list.accept(*list.loadMore(), rows(10, "p" + std::to_string(page) + "-")));
    EXPECT_EQ(list.records().size(), 1000u);
    EXPECT_EQ(list.record(0), first);
    EXPECT_EQ(list.record(9), last);
    EXPECT_EQ(*list.record(9), "p1-9");
    EXPECT_EQ(*list.record(999), "p100-9");
}

// A refused page 1 that did not come from a pull-down (the screen's own first request after
// the header's reply) empties the rows only under the list's policy; a refused later page keeps
// them under either.
TEST(PagedList, ARefusedFirstPageEmptiesTheRowsOnlyUnderItsPolicy) {
    struct Case {
        Rows::Policy policy;
        size_t heldAfterRefusal;
    };
    for (const Case& c : {Case{Rows::Policy::KeepOnRefusal, 7},
                          Case{Rows::Policy::EmptyOnRefusedFirstPage, 0}}) {
        Rows list(c.policy);
        const auto header = list.reload();
        const auto first = list.reload();
        ASSERT_TRUE(list.accept(header, rows(7)));
        EXPECT_TRUE(list.refuse(first));
        EXPECT_EQ(list.records().size(), c.heldAfterRefusal);
        EXPECT_EQ(list.loadMore()->page, c.heldAfterRefusal == 0 ? 1 : 2);

        Rows paged(c.policy);
        ASSERT_TRUE(paged.accept(paged.reload(), rows(10)));
        EXPECT_TRUE(paged.refuse(*paged.loadMore()));
        EXPECT_EQ(paged.records().size(), 10u);
        // A refused pull-down leaves the rows it emptied under either.
        EXPECT_TRUE(paged.refuse(paged.reload()));
        EXPECT_TRUE(paged.records().empty());
    }
}

// The footer never enters its no-more-data state: "没有更多" is a title, and the end of the
// list still asks for the next page.
TEST(PagedListRefresh, TheFooterShowsTheEndOfTheList) {
    struct Case {
        Footer footer;
        bool hidden;
        std::string idle;
        std::string refreshing;
    };
    const Case cases[] = {
        {Footer::Normal, false, "上拉加载", "松开加载"},
        {Footer::NoMore, false, "没有更多", "没有更多"},
        {Footer::Hidden, true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idle);
        ui::RefreshFooter footer;
        PagedListRefresh::showFooter(footer, c.footer);
        EXPECT_EQ(footer.isHidden(), c.hidden);
        EXPECT_EQ(footer.titleForState(ui::RefreshState::Idle), c.idle);
        EXPECT_EQ(footer.titleForState(ui::RefreshState::Refreshing), c.refreshing);
        EXPECT_EQ(footer.state(), ui::RefreshState::Idle);

        // A page 1 that shows more may follow gives the footer back as it was made.
        PagedListRefresh::showFooter(footer, Footer::Normal);
        EXPECT_FALSE(footer.isHidden());
        EXPECT_EQ(footer.titleForState(ui::RefreshState::Idle), "上拉加载");
        EXPECT_EQ(footer.titleForState(ui::RefreshState::NoMoreData), "No more data");
        EXPECT_EQ(footer.state(), ui::RefreshState::Idle);
    }
}

}  // namespace

/*
 * Drives the news list's paging state through reload, loadMore, accept, refuse and fail, and
 * checks the footer it shows, the rows it holds and which replies it takes. Each request carries
 * its page number, and a reply counts only when it comes back with the request that is still
 * current, so a later reload or loadMore makes earlier requests stale. The helper builds rows with
 * distinct ids, so a test can tell whose reply ended up held. Two record tests check how one JSON
 * object fills a model and how a list skips entries that are not objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/home/IndustryBaseModel.h"
#include "app/home/NewsPaging.h"

namespace {

// Builds count models whose only set field is news_id, numbered from zero after the prefix:
// articles(3, "new") gives new0, new1 and new2, so the first id shows which reply's rows are held.
std::vector<IndustryBaseModel> articles(int count, const std::string& prefix = "a") {
    std::vector<IndustryBaseModel> models(count);
    for (int i = 0; i < count; ++i) models[i].news_id = prefix + std::to_string(i);
    return models;
}

// A number and a null both come back as text, "12" and an empty string, and the unknown key extra
// leaves no trace; header_img, never given, stays empty.
TEST(NewsRecord, FillsKnownKeysAsTextAndIgnoresTheRest) {
    IndustryBaseModel model;
    model.setValuesForKeysWithDictionary(nlohmann::json{{"news_name", "标题"},
                                                        {"liked_num", 12},
                                                        {"news_id", "n1"},
                                                        {"thumbnail", nullptr},
                                                        {"extra", "lost"}});
    EXPECT_EQ(model.news_name, "标题");
    EXPECT_EQ(model.liked_num, "12");
    EXPECT_EQ(model.news_id, "n1");
    EXPECT_EQ(model.thumbnail, "");
    EXPECT_EQ(model.header_img, "");
}

// Of the five entries only the two objects make models, kept in their order; a top-level object or
// a plain string is not a list and gives none.
TEST(NewsRecord, ListSkipsEntriesThatAreNoObjectsAndNonArrayLists) {
    auto models = IndustryBaseModel::modelsFromList(
        nlohmann::json::array({{{"news_id", "1"}}, "text", 3, nullptr, {{"news_id", "2"}}}));
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].news_id, "1");
    EXPECT_EQ(models[1].news_id, "2");
    EXPECT_TRUE(IndustryBaseModel::modelsFromList(nlohmann::json{{"news_id", "1"}}).empty());
    EXPECT_TRUE(IndustryBaseModel::modelsFromList(nlohmann::json("consult")).empty());
}

// The end-of-list rule over a run of pages, each applied in turn.
TEST(NewsPaging, FooterFollowsTheRowsHeld) {
    using Footer = NewsPaging::Footer;
    // Each case replays a run of page replies on a fresh paging and names the footer and total row
    // count it must end with. Going by these cases, a page of ten leaves Normal, a later short or
    // empty page gives NoMore, and a first page of 0 or 4 rows hides the footer while one of 7
    // shows NoMore.
    struct Case {
        const char* name;
        std::vector<int> pageSizes;  // rows brought by pages 1, 2, ...
        Footer footer;
        size_t rows;
    };
    const std::vector<Case> cases{
        {"empty first page", {0}, Footer::Hidden, 0},
        {"four rows", {4}, Footer::Hidden, 4},
        {"seven rows", {7}, Footer::NoMore, 7},
        {"exactly ten", {10}, Footer::Normal, 10},
        {"seven then nothing", {7, 0}, Footer::NoMore, 7},
        {"ten then five", {10, 5}, Footer::NoMore, 15},
        {"page three at 25", {10, 10, 5}, Footer::NoMore, 25},
        {"page three at 30", {10, 10, 10}, Footer::Normal, 30},
    };
    for (const auto& c : cases) {
        NewsPaging paging;
        // reload always asks for page 1; each later page comes from loadMore, called only after
        // the previous reply was accepted, since loadMore yields nothing while one is running.
        auto request = paging.reload();
        for (size_t i = 0; i < c.pageSizes.size(); ++i) {
            if (i > 0) request = *paging.loadMore();
            // Page numbers must run 1, 2, 3 with no gap or repeat.
            EXPECT_EQ(request.page, static_cast<int>(i + 1)) << c.name;
            ASSERT_TRUE(paging.accept(request, articles(c.pageSizes[i]))) << c.name;
        }
        EXPECT_EQ(paging.footer(), c.footer) << c.name;
        EXPECT_EQ(paging.records().size(), c.rows) << c.name;
    }
}

// The footer follows the latest first page: three rows hide it, and a later reload bringing ten
// shows Normal again.
TEST(NewsPaging, FooterComesBackWhenALaterFirstPageIsFull) {
    NewsPaging paging;
    paging.accept(paging.reload(), articles(3));
    ASSERT_EQ(paging.footer(), NewsPaging::Footer::Hidden);
    paging.accept(paging.reload(), articles(10));
    EXPECT_EQ(paging.footer(), NewsPaging::Footer::Normal);
}

// Two reloads in a row make the first stale. Trace: the second fills new0 to new9, page 2 adds
// more0 to more9 for 20 rows, and the first reply, arriving last, is refused and changes neither
// rows, page nor footer.
TEST(NewsPaging, LateReplyOfASupersededRequestIsDropped) {
    NewsPaging paging;
    auto first = paging.reload();
    auto second = paging.reload();
    EXPECT_TRUE(paging.accept(second, articles(10, "new")));
    auto more = *paging.loadMore();
    EXPECT_EQ(more.page, 2);
    EXPECT_TRUE(paging.accept(more, articles(10, "more")));

    EXPECT_FALSE(paging.accept(first, articles(3, "old")));
    EXPECT_EQ(paging.records().size(), 20u);
    EXPECT_EQ(paging.records().front().news_id, "new0");
    EXPECT_EQ(paging.page(), 2);
    EXPECT_EQ(paging.footer(), NewsPaging::Footer::Normal);
}

// A running loadMore blocks another; a reload replaces it, and loadMore stays unavailable until
// that reload's reply comes. The stale page-2 reply is dropped, and the fresh page replaces the
// ten rows instead of adding to them.
TEST(NewsPaging, ReloadSupersedesARunningLoadMoreAndLoadMoreWaitsForAReload) {
    NewsPaging paging;
    paging.accept(paging.reload(), articles(10));
    auto more = *paging.loadMore();
    EXPECT_FALSE(paging.loadMore().has_value());
    auto reload = paging.reload();
    EXPECT_FALSE(paging.loadMore().has_value());
    EXPECT_FALSE(paging.accept(more, articles(10, "more")));
    EXPECT_TRUE(paging.accept(reload, articles(10, "fresh")));
    EXPECT_EQ(paging.records().size(), 10u);
    EXPECT_EQ(paging.records().front().news_id, "fresh0");
}

// refuse and fail both keep the ten rows and let loadMore ask for page 2 again; once that page is
// accepted the next request moves on to page 3.
TEST(NewsPaging, FailedOrRefusedLoadMoreAsksForTheSamePageAgain) {
    for (bool refused : {true, false}) {
        NewsPaging paging;
        paging.accept(paging.reload(), articles(10));
        auto more = *paging.loadMore();
        ASSERT_EQ(more.page, 2);
        EXPECT_TRUE(refused ? paging.refuse(more) : paging.fail(more));
        EXPECT_EQ(paging.records().size(), 10u);
        auto again = *paging.loadMore();
        EXPECT_EQ(again.page, 2) << (refused ? "refused" : "failed");
        EXPECT_TRUE(paging.accept(again, articles(10)));
        EXPECT_EQ(paging.loadMore()->page, 3);
    }
}

// Under EmptyOnlyOnSuccess a refused reload keeps the ten rows, under EmptyOnRefusedReload it
// clears them.
TEST(NewsPaging, RefusedReloadEmptiesOnlyUnderItsPolicy) {
    struct Case {
        NewsPaging::Policy policy;
        size_t rowsAfterRefusal;
    };
    for (const Case& c : {Case{NewsPaging::Policy::EmptyOnlyOnSuccess, 10},
                          Case{NewsPaging::Policy::EmptyOnRefusedReload, 0}}) {
        NewsPaging paging(c.policy);
        paging.accept(paging.reload(), articles(10));
        EXPECT_TRUE(paging.refuse(paging.reload()));
        EXPECT_EQ(paging.records().size(), c.rowsAfterRefusal);
        // A transport failure never touches the rows.
        const size_t before = paging.records().size();
        EXPECT_TRUE(paging.fail(paging.reload()));
        EXPECT_EQ(paging.records().size(), before);
    }
}

// record takes a zero-based row index: with two rows, index 1 exists and index 2 gives nullptr.
TEST(NewsPaging, RowWithoutRecordHasNone) {
    NewsPaging paging;
    paging.accept(paging.reload(), articles(2));
    EXPECT_NE(paging.record(1), nullptr);
    EXPECT_EQ(paging.record(2), nullptr);
}

}  // namespace

// A list reply that lands while a finger is down on a row: the list lays itself out anew, and
// the finger's tap must still choose the row it went down on, as long as the row is there.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/Window.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::IndexPath;

// Rows of 60 points, one reuse identifier; a source that does not dequeue builds every cell
// anew, so that the cell under the finger leaves the list at a reload.
class ReplyRows : public ui::TableViewDataSource,
                  public ui::TableViewDelegate,
                  public ui::CollectionViewDataSource,
                  public ui::CollectionViewDelegateFlowLayout {
  public:
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) override {
        return count;
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& table, const IndexPath&) override {
        auto cell = dequeues ? table->dequeueReusableCellWithIdentifier("row") : nullptr;
        if (!cell) cell = ui::TableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "row");
        return cell;
    }
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                   const IndexPath&) override {
        return 60;
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                 const IndexPath& path) override {
        selected.push_back(path.row);
    }

    int numberOfItemsInSection(const std::shared_ptr<ui::CollectionView>&, int) override {
        return count;
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        const std::shared_ptr<ui::CollectionView>& grid, const IndexPath& path) override {
        return grid->dequeueReusableCellWithReuseIdentifier("tile", path);
    }
    void didSelectItemAtIndexPath(const std::shared_ptr<ui::CollectionView>&,
                                  const IndexPath& path) override {
        selected.push_back(path.item());
    }

    int count = 6;
    bool dequeues = true;
    std::vector<int> selected;
};

struct Case {
    const char* name;
    bool grid;
    bool dequeues;
    int rowsInReply;
    std::vector<int> selected;
};

class ListReplyUnderFinger : public ::testing::TestWithParam<Case> {
  protected:
    test::Environment environment;
    test::FixtureServer server;
    test::HeldReplies held;
};

TEST_P(ListReplyUnderFinger, TheTapChoosesTheRowItWentDownOnWhileTheRowIsThere) {
    const Case& c = GetParam();
    auto window = ui::Window::initWithFrame({0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto rows = std::make_shared<ReplyRows>();
    rows->dequeues = c.dequeues;
    std::shared_ptr<ui::ListView> list;
    if (c.grid) {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setItemSize({375, 60});
        layout->setMinimumLineSpacing(0);
        auto grid = ui::CollectionView::initWithFrame({0, 0, 375, 667}, layout);
        grid->registerClass<ui::CollectionViewCell>("tile");
        grid->setDataSource(rows);
        grid->setDelegate(rows);
        list = grid;
    } else {
        auto table = ui::TableView::initWithFrame({0, 0, 375, 667});
        table->setDataSource(rows);
        table->setDelegate(rows);
        list = table;
    }
    window->addSubview(list);
    window->layoutIfNeeded();

    // The list asks for its rows again; the reply is held at the server.
    server.route("/rows", held.handler());
    bool reloaded = false;
    net::HttpRequest request;
    request.url = server.baseUrl() + "/rows";
    net::HttpClient::shared().send(
        std::move(request),
        [&](const net::HttpResponse& reply) {
            rows->count = std::stoi(reply.body);
            list->reloadData();
            reloaded = true;
        },
        [](const net::HttpError&) {});
    ASSERT_TRUE(held.waitForArrivals(1));

    // Down on the third row, through hit testing; the reply lands; the finger lifts.
    ui::Finger finger(window);
    ASSERT_TRUE(finger.down({187, 150}));
    held.release(0, {200, std::to_string(c.rowsInReply)});
    ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return reloaded; }, 10));
    finger.up();
    ns::RunLoop::main().runPending();

    EXPECT_EQ(rows->selected, c.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListReplyUnderFinger,
    ::testing::Values(Case{"TableReusingItsCells", false, true, 6, {2}},
                      Case{"TableBuildingNewCells", false, false, 8, {2}},
                      Case{"TableWhoseRowWent", false, false, 2, {}},
                      Case{"Grid", true, true, 6, {2}},
                      Case{"GridWhoseItemWent", true, true, 1, {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

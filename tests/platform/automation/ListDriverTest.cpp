/*
 * Checks the list helpers tapRow, tapItem, pullToRefresh and scrollToEnd, and the ScriptRunner
 * commands built on them, against a screen of its own. ListsDelegate builds a window whose root is
 * ListsScreen. The fixture registers that delegate by name through Options::registerClasses so
 * launch can create it. ListsScreen serves both lists as data source and delegate and appends
 * every selection and refresh to log, which the tests compare after driving the app. Tests call
 * runPending before checking for refresh entries, which appear in log only after it.
 */
#include "platform/automation/ListDriver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/automation/AppDriver.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/ui/Application.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A list of 30 rows over the top 400 points and a grid of 12 tiles under it; what the user did
// goes into `log`.
class ListsScreen : public ui::ViewController,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public ui::CollectionViewDataSource,
                    public ui::CollectionViewDelegateFlowLayout {
  public:
    void viewDidLoad() override {
        // One shared pointer to this screen serves as data source, delegate and refresh target for
        // both lists.
        auto me = std::static_pointer_cast<ListsScreen>(shared_from_this());
        view()->setBackgroundColor(ui::Color::white());
        table = ui::TableView::initWithFrame({0, 0, 375, 400});
        table->setAccessibilityIdentifier("rows");
        table->setDataSource(me);
        table->setDelegate(me);
        view()->addSubview(table);
        // A pull runs loadNewData through the header, and reaching the end runs loadMoreData
        // through the footer, as the refresh test's log shows.
        header = ui::RefreshHeader::headerWithRefreshingTarget(me, &ListsScreen::loadNewData);
        ui::ScrollViewRefresh::setHeader(table, header);
        footer = ui::RefreshFooter::footerWithRefreshingTarget(me, &ListsScreen::loadMoreData);
        ui::ScrollViewRefresh::setFooter(table, footer);

        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        // Tiles 125 by 100 with no spacing fit three to a 375-point row, so 12 tiles make 4 rows,
        // 400 points, in a 267-point grid. Item 10 is in the fourth row, y 300 to 400, and needs
        // scrolling.
        layout->setItemSize({125, 100});
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(0);
        grid = ui::CollectionView::initWithFrame({0, 400, 375, 267}, layout);
        // The registered class is what dequeue builds for tile, so cellForItemAtIndexPath creates
        // no cell itself.
        grid->registerClass<ui::CollectionViewCell>("tile");
        grid->setDataSource(me);
        grid->setDelegate(me);
        view()->addSubview(grid);
    }

    // With rows at 30, row indexes run 0 to 29.
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& path) override {
        auto cell = tableView->dequeueReusableCellWithIdentifier("row");
        // Reuses a queued row cell when there is one, otherwise makes one with the same
        // identifier.
        if (!cell) cell = ui::TableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "row");
        // The text 第 N 行 lets tests and scripts name a row, or its table, by what it shows.
        cell->textLabel()->setText("第 " + std::to_string(path.row) + " 行");
        return cell;
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                 const ui::IndexPath& path) override {
        log.push_back("row " + std::to_string(path.row));
        // Deselecting right away leaves no row selected between taps.
        tableView->deselectRowAtIndexPath(path, false);
    }
    int numberOfItemsInSection(const std::shared_ptr<ui::CollectionView>&, int) override {
        return 12;
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        const std::shared_ptr<ui::CollectionView>& collectionView,
        const ui::IndexPath& path) override {
        return collectionView->dequeueReusableCellWithReuseIdentifier("tile", path);
    }
    void didSelectItemAtIndexPath(const std::shared_ptr<ui::CollectionView>&,
                                  const ui::IndexPath& path) override {
        // Grid taps log the item index within its section.
        log.push_back("item " + std::to_string(path.item()));
    }

    void loadNewData() { log.push_back("refresh"); }
    void loadMoreData() { log.push_back("more"); }

    int rows = 30;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::CollectionView> grid;
    std::shared_ptr<ui::RefreshHeader> header;
    std::shared_ptr<ui::RefreshFooter> footer;
    std::vector<std::string> log;
};

class ListsDelegate : public ui::ApplicationDelegate {
  public:
    bool didFinishLaunchingWithOptions(ui::Application&, const std::map<std::string, std::string>&) override {
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ListsScreen>());
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window;
};

class ListDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(driver.launch());
        screen = std::static_pointer_cast<ListsScreen>(driver.window()->rootViewController());
        ASSERT_TRUE(screen);
    }

    static automation::AppDriver::Options options() {
        automation::AppDriver::Options options;
        options.delegateClassName = "ListsDelegate";
        // The driver is given this so the name ListsDelegate is known when launch creates the
        // delegate.
        options.registerClasses = [] {
            ui::ClassRegistry::shared().registerClass<ListsDelegate>("ListsDelegate");
        };
        return options;
    }

    test::Environment environment;
    automation::AppDriver driver{environment.platform(), options()};
    std::shared_ptr<ListsScreen> screen;
};

TEST_F(ListDriverTest, TapsRowsAndItemsOutOfViewAfterScrollingToThem) {
    // Arguments are section then row; row 25 is off screen, so the driver scrolls the table first.
    EXPECT_EQ(automation::tapRow(driver, 0, 2), "");
    EXPECT_EQ(automation::tapRow(driver, 0, 25), "");
    EXPECT_GT(screen->table->contentOffset().y, 0);
    // Item 10 lies below the grid's visible height until the grid scrolls.
    EXPECT_EQ(automation::tapItem(driver, 0, 10), "");
    EXPECT_EQ(screen->log, (std::vector<std::string>{"row 2", "row 25", "item 10"}));

    // Row 30 is past the last row, 29, and the grid has only section 0, so both calls fail and log
    // nothing.
    EXPECT_EQ(automation::tapRow(driver, 0, 30), "the table has no row 0 30");
    EXPECT_EQ(automation::tapItem(driver, 1, 0), "the grid has no item 1 0");
}

TEST_F(ListDriverTest, ACoveredRowCannotBeTapped) {
    // The black view covers the top 200 points, which include row 1, so the tap is refused.
    auto cover = ui::View::initWithFrame({0, 0, 375, 200});
    cover->setBackgroundColor(ui::Color::black());
    screen->view()->addSubview(cover);

    EXPECT_NE(automation::tapRow(driver, 0, 1), "");
    EXPECT_TRUE(screen->log.empty());
}

TEST_F(ListDriverTest, PullsToRefreshAndScrollsToTheEnd) {
    // #rows names the table by its accessibility identifier.
    EXPECT_EQ(automation::pullToRefresh(driver, "#rows"), "");
    driver.runPending();
    EXPECT_EQ(screen->log, (std::vector<std::string>{"refresh"}));
    // Without a locator the helper still acts on this table; while the header is refreshing, a
    // second pull is refused.
    EXPECT_EQ(automation::pullToRefresh(driver), "the list is already refreshing");
    screen->header->endRefreshing();

    // The list is named by one of its row texts; reaching the end fires the footer and leaves the
    // offset at its maximum.
    EXPECT_EQ(automation::scrollToEnd(driver, "第 0 行"), "");
    driver.runPending();
    EXPECT_EQ(screen->log, (std::vector<std::string>{"refresh", "more"}));
    EXPECT_EQ(screen->table->contentOffset().y, screen->table->maximumContentOffset().y);
}

TEST_F(ListDriverTest, ScriptCommandsNameTheListStepsAndTheirFaults) {
    std::ostringstream errors;
    // An empty snapshot path is passed, since no command here writes a snapshot.
    automation::ScriptRunner runner(driver, "", errors);

    EXPECT_EQ(runner.runCommand("tap-row 0 4"), "");
    EXPECT_EQ(runner.runCommand("tap-item 0 1"), "");
    EXPECT_EQ(runner.runCommand("pull-to-refresh"), "");
    // A missing argument or a non-number gives the usage line for the command.
    EXPECT_EQ(runner.runCommand("tap-row 0"), "expected: tap-row SECTION ROW");
    EXPECT_EQ(runner.runCommand("tap-item a b"), "expected: tap-item SECTION ITEM");
    // A locator that matches nothing fails before any scroll and is named as written.
    EXPECT_EQ(runner.runCommand("scroll-to-end #nothing"), "no visible view is 「#nothing」");
    driver.runPending();
    EXPECT_EQ(screen->log, (std::vector<std::string>{"row 4", "item 1", "refresh"}));
}

}  // namespace

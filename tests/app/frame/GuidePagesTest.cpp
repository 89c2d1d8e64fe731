// The guide pages and their way into the start screen.

#include <gtest/gtest.h>

#include "app/frame/GuidePageViewController.h"
#include "app/frame/StartUpViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace {

using frametest::App;
using frametest::success;

// The app with the guide as the window's root, as a first launch would show it. The start
// screen the guide leaves for asks through `startReply`, held until the test releases it, so
// that its reply cannot put the login screen up before a test has seen the start screen.
std::shared_ptr<GuidePageViewController> showGuide(App& app, test::HeldReplies& startReply) {
    app.server.route("index/index", {200, success({{"userVersion", 0}})});
    auto& driver = app.launchAndStart();
    // The start screen's reply must have come: arriving later, it would put the login screen
    // over the guide.
    test::require(driver.waitForText("快速注册"), "the login screen shown");
    app.server.route("index/index", startReply.handler());
    auto guide = std::make_shared<GuidePageViewController>();
    driver.window()->setRootViewController(guide);
    driver.runPending();
    return guide;
}

TEST(GuidePages, ThreeLabelledPagesWithDots) {
    App app;
    test::HeldReplies startReply;
    auto guide = showGuide(app, startReply);
    auto& driver = app.driver();
    const auto& pager = guide->guideView()->pager();
    EXPECT_EQ(pager->contentSize(), (ui::Size{375 * 3, 667}));
    EXPECT_TRUE(pager->isPagingEnabled());
    EXPECT_EQ(driver.expectText("这是第1页"), "");
    auto dots = guide->guideView()->pageControl();
    EXPECT_EQ(dots->numberOfPages(), 3);
    EXPECT_EQ(dots->tag(), 2);
    EXPECT_EQ(dots->frame(), (ui::Rect{0, 300, 375, 50}));
}

TEST(GuidePages, PagePicturesComeByAddressThroughTheImageCache) {
    App app;
    app.server.route("index/index", {200, success({{"userVersion", 0}})});
    app.server.serveStatic("/images/", ns::Bundle::main().resourceRoot() / "images");
    const std::string address = app.server.baseUrl() + "/images/placeholder@2x.png";
    auto& driver = app.launchAndStart();
    auto guide = std::make_shared<GuidePageSC>(ui::Rect{0, 0, 375, 667});
    guide->setScrollsAndImageArr({address, "2"});
    driver.window()->addSubview(guide);
    ASSERT_TRUE(driver.waitForContent());

    std::vector<std::shared_ptr<ui::ImageView>> pages;
    for (const auto& view : guide->pager()->subviews()) {
        if (auto page = std::dynamic_pointer_cast<ui::ImageView>(view)) pages.push_back(page);
    }
    ASSERT_EQ(pages.size(), 2u);
    auto cached = ui::ImageCache::shared().imageFromMemoryCache(address);
    ASSERT_TRUE(cached);
    EXPECT_EQ(pages[0]->image(), cached);
    // No address, no picture and no placeholder: the page stays white under its label.
    EXPECT_FALSE(pages[1]->image());
    EXPECT_EQ(pages[1]->backgroundColor(), ui::Color::white());
    EXPECT_EQ(app.server.requests("/images/placeholder@2x.png").size(), 1u);
    guide->removeFromSuperview();
}

TEST(GuidePages, DotsFollowTheNearestPage) {
    App app;
    test::HeldReplies startReply;
    auto guide = showGuide(app, startReply);
    const auto& pager = guide->guideView()->pager();
    const auto& dots = guide->guideView()->pageControl();
    struct Case {
        double x;
        int page;
    };
    for (const Case& c : {Case{0, 0}, Case{187, 0}, Case{188, 1}, Case{375, 1}, Case{600, 2}}) {
        pager->setContentOffset({c.x, 0});
        EXPECT_EQ(dots->currentPage(), c.page) << c.x;
    }
}

TEST(GuidePages, PullingTheLastPageOnLeavesForTheStartScreenOnce) {
    App app;
    test::HeldReplies startReply;
    auto guide = showGuide(app, startReply);
    auto& driver = app.driver();
    const auto pager = guide->guideView()->pager();
    // A paging drag turns one page at a time.
    driver.drag(pager, -375, 0);
    driver.drag(pager, -375, 0);
    driver.advance(ui::ScrollView::decelerationDuration());
    // Past the last page the pages resist: the finger goes as far as takes them 20 design
    // points past it (about 38 points), and they bounce back.
    driver.drag(pager, -ui::ScrollView::rubberBandDistance(20, 375), 0);
    driver.advance(ui::ScrollView::decelerationDuration());
    EXPECT_EQ(app.root(), guide);
    EXPECT_EQ(pager->contentOffset().x, 750);

    // 31 points past it (about 61 points of the finger's way) leave for the start screen.
    driver.drag(pager, -ui::ScrollView::rubberBandDistance(31, 375), 0);
    auto start = app.rootAs<StartUpViewController>();
    ASSERT_TRUE(start);
    // Later reports past the line (the bounce back among them) make no second start screen.
    pager->setContentOffset({800, 0});
    pager->setContentOffset({790, 0});
    EXPECT_EQ(app.root(), start);
    ASSERT_TRUE(startReply.waitForArrivals(1));
    startReply.release(0, {200, success({{"userVersion", 0}})});
    ASSERT_TRUE(driver.waitForRequests("index/index", 2));
    driver.runPending();
    EXPECT_EQ(app.server.requests("index/index").size(), 2u);
}

// A thumb's quick stroke of 150 points across the last page (below the dots) is far enough,
// resistance and all.
TEST(GuidePages, ASwipeOnTheLastPageLeavesForTheStartScreen) {
    App app;
    test::HeldReplies startReply;
    auto guide = showGuide(app, startReply);
    auto& driver = app.driver();
    guide->guideView()->pager()->setContentOffset({750, 0});
    driver.drag({300, 500}, {150, 500}, 0.1);
    // The new start screen asks the server again.
    ASSERT_TRUE(startReply.waitForArrivals(1));
    EXPECT_TRUE(app.rootAs<StartUpViewController>());
    startReply.release(0, {200, success({{"userVersion", 0}})});
    ASSERT_TRUE(driver.waitForRequests("index/index", 2));
    driver.runPending();
    EXPECT_NE(app.root(), guide);
}

}  // namespace

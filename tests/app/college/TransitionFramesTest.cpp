// What a user sees while a college screen slides in or out: pictures at a quarter and at half of
// each slide, checked by their pixels (and written beside the other snapshots to look at).

#include <gtest/gtest.h>

#include <string>

#include "app/college/CollegeCategoryViewController.h"
#include "app/college/CollegeCollectionViewCellHeader.h"
#include "app/college/CollegeDetailViewController.h"
#include "platform/automation/ListDriver.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Motion.h"
#include "tests/app/college/CollegeAppSupport.h"

namespace collegetest {
namespace {

constexpr double kSlide = 0.35;
constexpr double kShares[] = {0.25, 0.5};

bool isWhite(const ui::Color& c) {
    return c.r > 0.98 && c.g > 0.98 && c.b > 0.98;
}

// The mean colour of an area, in points.
ui::Color meanColour(const render::Bitmap& frame, const ui::Rect& area) {
    double r = 0, g = 0, b = 0;
    int count = 0;
    for (double y = area.y + 0.5; y < area.maxY(); y += 2) {
        for (double x = area.x + 0.5; x < area.maxX(); x += 2) {
            const auto c = frame.pixel(x, y);
            r += c.r, g += c.g, b += c.b;
            ++count;
        }
    }
    return count ? ui::Color{r / count, g / count, b / count, 1} : ui::Color{};
}

class TransitionFrames : public CollegeApp {
  protected:
    // The window drawn when `share` of a slide that began at `start` has passed.
    render::Bitmap frameAt(double start, double share, const std::string& name) {
        auto& loop = ns::RunLoop::main();
        loop.advance(start + share * kSlide - loop.now());
        auto window = app.tabBar()->view()->window();
        window->layoutIfNeeded();
        auto frame = render::renderWindow(*window, 2);
        frame.writePng(snapshot(name + "-" + std::to_string(static_cast<int>(share * 100)) + ".png"));
        return frame;
    }
    // Where the left edge of a screen sliding in from the right stands then.
    static double arrivingEdge(double share) { return 375 * (1 - ui::easeInOut(share)); }
    std::shared_ptr<CollegeCollectionViewCellHeader> header() const {
        return std::dynamic_pointer_cast<CollegeCollectionViewCellHeader>(
            college()->myCollectionView()->supplementaryViewForElementKind(
                ui::CollectionElementKindSectionHeader, ui::IndexPath{0, 0}));
    }
};

TEST_F(TransitionFrames, TheTabBarLeavesWithTheCollegeGridWhenACategoryListSlidesIn) {
    auto& driver = launch();
    const auto start = ns::RunLoop::main().now();
    ASSERT_EQ(driver.tap(header()->optionView()->financialKnowledgeBtn()).failure, "");
    ASSERT_TRUE(topAs<CollegeCategoryViewController>());
    for (const double share : kShares) {
        const auto frame = frameAt(start, share, "college-category-slide");
        // Left of the arriving list the tab bar still stands, white, moving with the grid: no
        // band of the window's or a screen's background where it was.
        const double edge = arrivingEdge(share);
        for (double x = 1; x < edge - 2; x += 4) {
            EXPECT_TRUE(isWhite(frame.pixel(x, 667 - 2))) << "x " << x << " at " << share;
        }
    }
}

TEST_F(TransitionFrames, TheVideoStaysInPictureWhileTheCoursePageSlidesOut) {
    auto& driver = launch();
    ASSERT_EQ(automation::tapItem(driver, 0, 1), "");
    ASSERT_TRUE(driver.waitForRequests("trade/video", 1, kPatience));
    driver.runPending();
    auto page = topAs<CollegeDetailViewController>();
    ASSERT_TRUE(page);
    const auto player = page->videoController();
    ASSERT_TRUE(player);
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [&] {
            const auto& item = player->player() ? player->player()->currentItem() : nullptr;
            return item && item->status() == media::PlayerItemStatus::ReadyToPlay &&
                   item->currentFrame();
        },
        kPatience));
    driver.advance(1.0);
    auto& controls = static_cast<media::VideoPlayerView&>(*player->view());
    // The picture the video showed, below its control bar and away from its edges.
    const ui::Rect picture{40, 60, 295, 120};
    driver.letContentRest();
    auto window = app.tabBar()->view()->window();
    window->layoutIfNeeded();
    const auto before = render::renderWindow(*window, 2);

    const auto start = ns::RunLoop::main().now();
    ASSERT_EQ(driver.tap(controls.backButton).failure, "");
    ASSERT_EQ(top(), college());
    for (const double share : kShares) {
        const auto frame = frameAt(start, share, "college-course-back-slide");
        // The page leaves to the right, its video with it, still showing its picture.
        const double shift = 375 * ui::easeInOut(share);
        ui::Rect shown = picture;
        shown.width = std::min(picture.width, 375 - picture.x - shift);
        const auto was = meanColour(before, shown);
        shown.x += shift;
        const auto during = meanColour(frame, shown);
        EXPECT_NEAR(during.r, was.r, 0.1) << share;
        EXPECT_NEAR(during.g, was.g, 0.1) << share;
        EXPECT_NEAR(during.b, was.b, 0.1) << share;
    }
    // The grid pauses its taps after a course tap; the pause runs out.
    driver.advance(3.0);
}

}  // namespace
}  // namespace collegetest

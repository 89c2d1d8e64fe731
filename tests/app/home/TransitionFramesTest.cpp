// What a user sees while the industry-information screen slides in over the home screen:
// pictures at a quarter and at half of the slide, checked by their pixels (and written beside
// the other snapshots to look at).

#include <gtest/gtest.h>

#include <string>

#include "app/home/IndustryInformationVC.h"
#include "app/home/ModularView.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Motion.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/home/HomeTestSupport.h"

namespace {

using hometest::consultPage;
using hometest::HomeApp;

constexpr double kSlide = 0.35;

bool sameColour(const ui::Color& a, const ui::Color& b) {
    return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02;
}

TEST(HomeTransitionFrames, TheNewsScreensBackButtonComesWithItAndTheTabBarLeavesWithHome) {
    HomeApp app;
    app.answerConsult([](const test::RecordedRequest& request) {
        const auto type = request.form.at("consultType");
        return test::RouteReply(200, consultPage(hometest::articles(10, "类" + type + "-")));
    });
    auto& driver = app.launchSignedIn();
    ASSERT_TRUE(driver.waitForRequests("trade/consult", 2));
    ASSERT_TRUE(driver.waitForContent());
    auto& loop = ns::RunLoop::main();
    const double start = loop.now();
    auto modules = driver.findByClass<ModularView>();
    ASSERT_FALSE(modules.empty());
    ASSERT_EQ(driver.tap(modules.front()->IndustryInformationBtn()).failure, "");
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(
        app.tabBar()->viewControllers().front());
    auto screen = std::dynamic_pointer_cast<IndustryInformationVC>(stack->topViewController());
    ASSERT_TRUE(screen);
    const auto back = screen->backButton();
    ASSERT_TRUE(back);
    auto window = driver.window();
    // Where the back button stands once the screen is in.
    const ui::Rect backArea = back->frame();

    for (const double share : {0.25, 0.5}) {
        loop.advance(start + share * kSlide - loop.now());
        window->layoutIfNeeded();
        const auto frame = render::renderWindow(*window, 2);
        frame.writePng(frametest::snapshotFolder() /
                       ("home-news-slide-" + std::to_string(static_cast<int>(share * 100)) + ".png"));
        back->setHidden(true);
        const auto withoutBack = render::renderWindow(*window, 2);
        back->setHidden(false);
        // Over the home screen, where the button will stand, nothing of it is drawn yet.
        for (double y = backArea.y + 0.5; y < backArea.maxY(); y += 1) {
            for (double x = backArea.x + 0.5; x < backArea.maxX(); x += 1) {
                ASSERT_TRUE(sameColour(frame.pixel(x, y), withoutBack.pixel(x, y)))
                    << "the back chevron shows over home at " << x << "," << y << " at " << share;
            }
        }
        // Left of the arriving screen the tab bar still stands, white, moving with home.
        const double edge = 375 * (1 - ui::easeInOut(share));
        for (double x = 1; x < edge - 2; x += 4) {
            const auto c = frame.pixel(x, 667 - 2);
            EXPECT_TRUE(c.r > 0.98 && c.g > 0.98 && c.b > 0.98) << "x " << x << " at " << share;
        }
    }
}

}  // namespace

// Pictures of the frame's screens as a user sees them, left in the build tree for a person to
// look at; a few pixels are checked against the colours the screens are made of.

#include <gtest/gtest.h>

#include <string>

#include "app/frame/AlertRegMessage.h"
#include "app/frame/BaseHeaderViewController.h"
#include "app/frame/RootTabBarController.h"
#include "app/frame/Theme.h"
#include "platform/render/Renderer.h"
#include "tests/app/frame/FrameTestSupport.h"
#include "tests/support/DrawnScreen.h"
#include "tests/support/HeldReplies.h"

namespace {

using frametest::App;
using frametest::success;

class MessagesPage : public BaseHeaderViewController {
  public:
    void viewDidLoad() override {
        BaseHeaderViewController::viewDidLoad();
        setCreateUIWithTitle("消息");
    }
};

bool near(const ui::Color& actual, const ui::Color& expected) {
    const double tolerance = 0.02;
    return std::abs(actual.r - expected.r) <= tolerance &&
           std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::string describe(const ui::Color& color) {
    return "rgb(" + std::to_string(std::lround(color.r * 255)) + "," +
           std::to_string(std::lround(color.g * 255)) + "," +
           std::to_string(std::lround(color.b * 255)) + ")";
}

bool anyPixelIn(const render::Bitmap& bitmap, const ui::Rect& box, const ui::Color& colour) {
    for (double y = box.y; y < box.maxY(); y += 0.5) {
        for (double x = box.x; x < box.maxX(); x += 0.5) {
            if (near(bitmap.pixel(x, y), colour)) return true;
        }
    }
    return false;
}

#define EXPECT_PIXEL(bitmap, x, y, colour)          \
    EXPECT_TRUE(near((bitmap).pixel(x, y), colour)) \
        << "at (" << (x) << "," << (y) << "): " << describe((bitmap).pixel(x, y))

TEST(Snapshots, StartScreenShowsTheStartImageOverTheWholeScreen) {
    App app;
    test::HeldReplies held;
    app.server.route("index/index", held.handler());
    auto& driver = app.launch();

    EXPECT_TRUE(driver.snapshot(frametest::snapshotFolder() / "frame-start-screen.png"));
    auto bitmap = render::renderWindow(*driver.window(), 1);
    EXPECT_EQ(bitmap.width, 375);
    EXPECT_EQ(bitmap.height, 667);
    // The image's blue from corner to corner: nothing of the white window shows.
    for (auto [x, y] : {std::pair{1.0, 1.0}, {373.0, 1.0}, {1.0, 665.0}, {373.0, 665.0}}) {
        auto pixel = bitmap.pixel(x, y);
        EXPECT_GT(pixel.b, pixel.r + 0.2) << "at (" << x << "," << y << "): " << describe(pixel);
    }
    ASSERT_TRUE(held.waitForArrivals(1));
    held.release(0, {200, success({{"userVersion", 0}})});
    ASSERT_TRUE(driver.waitForRequest("index/index"));
}

// How long a push slides the new screen in, and a message box fades in.
constexpr double kPushSlide = 0.35;
constexpr double kFade = 0.3;

TEST(Snapshots, TabBarThenATitleBarPageThenAMessageBox) {
    App app;
    app.server.route("index/index",
                     {200, success({{"userVersion", 1}, {"userinfo", {{"token", "t"}}}})});
    auto& driver = app.launchAndStart();
    auto tabs = app.rootAs<RootTabBarController>();
    ASSERT_TRUE(tabs);
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(0));
    auto homeRoot = home->viewControllers().at(0);
    test::letScreenRest(driver);
    EXPECT_TRUE(driver.snapshot(frametest::snapshotFolder() / "frame-tab-bar.png"));
    for (const char* tab : {"首页", "产品", "学院", "我的"})
        EXPECT_EQ(test::drawnOnScreen(driver, tab), "") << tab;
    auto page = std::make_shared<MessagesPage>();
    homeRoot->setHidesBottomBarWhenPushed(true);
    home->pushViewController(page, true);
    homeRoot->setHidesBottomBarWhenPushed(false);
    // Once it has slid in.
    driver.advance(kPushSlide);

    EXPECT_TRUE(driver.snapshot(frametest::snapshotFolder() / "frame-title-bar.png"));
    auto bitmap = render::renderWindow(*driver.window(), 1);
    EXPECT_PIXEL(bitmap, 150, 5, ThemeBlue());                      // the bar, above the title
    EXPECT_PIXEL(bitmap, 360, 60, ThemeBlue());                     // the bar's lower right corner
    EXPECT_PIXEL(bitmap, 187, 300, ui::Color::rgb(248, 248, 248));  // the page
    EXPECT_PIXEL(bitmap, 187, 640, ui::Color::rgb(248, 248, 248));  // no tab bar over it
    EXPECT_PIXEL(bitmap, 340, 37, ThemeBlue());                     // the empty right button
    EXPECT_TRUE(anyPixelIn(bitmap, {23.5, 29, 9, 16}, ui::Color::white()));  // the back icon
    EXPECT_TRUE(driver.find("消息"));

    AlertRegMessage::dismiss(AlertRegMessage::setViewController(page, "手机号码格式不正确"), 1.5);
    driver.advance(kFade);
    EXPECT_TRUE(driver.snapshot(frametest::snapshotFolder() / "frame-message-box.png"));
    bitmap = render::renderWindow(*driver.window(), 1);
    EXPECT_PIXEL(bitmap, 187, 333, ui::Color::white());  // the card in the middle
    EXPECT_TRUE(driver.find("手机号码格式不正确"));
    // The page shows through the dimming, darker than itself.
    EXPECT_LT(bitmap.pixel(187, 150).r, 0.7);
    EXPECT_GT(bitmap.pixel(187, 150).r, 0.4);

    driver.advance(1.5);
    EXPECT_FALSE(driver.find("手机号码格式不正确"));
}

}  // namespace

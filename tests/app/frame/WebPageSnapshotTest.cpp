// Web pages as a user sees them inside the app's screens: the engine's picture composited under
// the title bar and inside the agreement overlay. The pictures stay in the build tree for a
// person to look at; the checks read pixels at places the pages put known colours.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/frame/BaseHeaderViewController.h"
#include "app/frame/RootTabBarController.h"
#include "app/frame/Theme.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace {

using frametest::App;
using frametest::success;

// The engine paints on its own clock.
constexpr double kEngineTimeout = 20;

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

#define EXPECT_PIXEL(bitmap, x, y, colour)          \
    EXPECT_TRUE(near((bitmap).pixel(x, y), colour)) \
        << "at (" << (x) << "," << (y) << "): " << describe((bitmap).pixel(x, y))

// A pushed page with the title bar over a web view that fills the rest of the screen.
class WebPageScreen : public BaseHeaderViewController {
  public:
    explicit WebPageScreen(std::string url) : url_(std::move(url)) {}

    void viewDidLoad() override {
        BaseHeaderViewController::viewDidLoad();
        const ui::Rect screen = ui::Screen::main().bounds();
        webView = ui::WebView::initWithFrame({0, 64, screen.width, screen.height - 64});
        view()->addSubview(webView);
        setCreateUIWithTitle("消息详情");
        webView->loadRequestFromServer(url_);
    }

    std::shared_ptr<ui::WebView> webView;

  private:
    std::string url_;
};

// Waits until the engine has drawn the colour `expected` at `point` (device pixels of its page).
bool waitForPagePixel(const ui::WebView& view, int x, int y, uint32_t expected) {
    return ns::RunLoop::main().waitUntil(
        [&] { return view.pageFrame() && view.pageFrame()->pixel(x, y) == expected; },
        kEngineTimeout);
}

TEST(WebPageSnapshot, PagePixelsShowUnderTheTitleBar) {
    App app;
    app.server.route("index/index",
                     {200, success({{"userVersion", 1}, {"userinfo", {{"token", "t"}}}})});
    // A green block 100 × 60 at (40, 20) of the page, on a page as long as three screens.
    app.server.route(
        "/message.html",
        test::RouteReply(200,
                         "<body style='margin:0;background:#ffffff'>"
                         "<div style='position:absolute;left:40px;top:20px;width:100px;"
                         "height:60px;background:#00c000'></div>"
                         "<p style='position:absolute;top:120px;left:16px'>您有一条新消息</p>"
                         "<div style='height:2000px'></div></body>",
                         {{"Content-Type", "text/html; charset=utf-8"}}));
    auto& driver = app.launchAndStart();
    auto tabs = app.rootAs<RootTabBarController>();
    ASSERT_TRUE(tabs);
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(0));
    auto page = std::make_shared<WebPageScreen>(app.server.baseUrl() + "/message.html");
    page->setHidesBottomBarWhenPushed(true);
    home->pushViewController(page, true);
    // Once it has slid in (0.35 s).
    driver.advance(0.35);

    ASSERT_TRUE(waitForPagePixel(*page->webView, 2 * 90, 2 * 50, 0xff00c000));
    EXPECT_TRUE(driver.snapshot(frametest::snapshotFolder() / "web-page-under-title-bar.png"));
    auto bitmap = render::renderWindow(*driver.window(), 2);
    EXPECT_PIXEL(bitmap, 150, 5, ThemeBlue());                            // the title bar
    EXPECT_PIXEL(bitmap, 90, 64 + 50, ui::Color::rgb(0, 192, 0));         // the block's middle
    EXPECT_PIXEL(bitmap, 41, 64 + 21, ui::Color::rgb(0, 192, 0));         // its top left
    EXPECT_PIXEL(bitmap, 139, 64 + 79, ui::Color::rgb(0, 192, 0));        // its bottom right
    EXPECT_PIXEL(bitmap, 38, 64 + 50, ui::Color::white());                // left of it
    EXPECT_PIXEL(bitmap, 142, 64 + 50, ui::Color::white());               // right of it
    EXPECT_PIXEL(bitmap, 90, 64 + 83, ui::Color::white());                // below it
    EXPECT_PIXEL(bitmap, 300, 600, ui::Color::white());                   // the page goes on
    // The engine's page starts below the bar: the bar hides nothing of it.
    EXPECT_PIXEL(bitmap, 90, 64 + 19, ui::Color::white());
}

}  // namespace

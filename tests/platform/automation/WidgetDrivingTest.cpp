/*
 * Drives the one-screen widget application in-process through AppDriver. SetUp serves three
 * solid-colour banner pictures from the fixture server and launches the app. Each test then either
 * feeds a script to ScriptRunner or calls the driver directly. Scripts write their snapshots to
 * the widget snapshot folder and their failure messages into `errors`, which each test prints when
 * the status is not 0. Banner pictures arrive through the run loop, so tests that look at the
 * banner first wait until every page holds its image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/automation/AppDriver.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ImageView.h"
#include "tests/platform/automation/WidgetTestApp.h"
#include "tests/platform/ui/ImageTesting.h"
#include "tests/support/DrawnScreen.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using test::RouteReply;

class WidgetDriving : public ::testing::Test {
  protected:
    void SetUp() override {
        // The routes are registered before `driver.launch()`, since the screen hands its banner
        // the picture URLs while it loads.
        server.route("/banner/red.png", RouteReply{200, uitest::pngBytes(375, 190, red)});
        server.route("/banner/green.png",
                     RouteReply{200, uitest::pngBytes(375, 190, ui::Color::rgb(40, 160, 80))});
        server.route("/banner/blue.png",
                     RouteReply{200, uitest::pngBytes(375, 190, ui::Color::rgb(80, 140, 238))});
        // An ASSERT inside SetUp stops the test at once if the app cannot be launched.
        ASSERT_TRUE(driver.launch());
        snapshots = fs::path(VANTORO_WIDGET_SNAPSHOT_DIR);
    }

    // Each call builds a fresh runner over the shared driver and snapshot folder. It returns the
    // runner's status, which these tests expect to be 0, and failure messages accumulate in
    // `errors`.
    int runScript(const std::string& text) {
        std::istringstream script(text);
        automation::ScriptRunner runner(driver, snapshots, errors);
        return runner.run(script);
    }

    // Pumps the main run loop for up to 10 seconds until every banner page's image view holds an
    // image, and returns false if time runs out. The static_pointer_cast relies on every banner
    // page being an ImageView.
    bool bannerLoaded() {
        return ns::RunLoop::main().waitUntil(
            [&] {
                for (const auto& page : widgetapp::screen(driver)->banner->pageViews()) {
                    if (!std::static_pointer_cast<ui::ImageView>(page)->image()) return false;
                }
                return true;
            },
            10);
    }

    const ui::Color red = ui::Color::rgb(230, 60, 50);
    test::Environment environment;
    test::FixtureServer server;
    // Members initialise in declaration order, so `environment` and `server` exist before the
    // driver needs the platform and the server's base URL.
    automation::AppDriver driver{environment.platform(), widgetapp::options(server.baseUrl())};
    fs::path snapshots;
    std::ostringstream errors;
};

TEST_F(WidgetDriving, AScriptChoosesTheAlbumInTheSheetAndPicksAPhoto) {
    // A photo from outside the library is copied into it first.
    const auto photo = ns::Sandbox::tmp() / "portrait.png";
    std::ofstream(photo, std::ios::binary) << uitest::pngBytes(4, 2, red);
    ASSERT_TRUE(bannerLoaded());

    // "已选 4×2" only appears once the picked 4 by 2 PNG has reached the controller's picker
    // delegate. "expect-no-text 本地相册" checks that the cancel action closed the sheet.
    const int status = runScript(
        "expect-text 未选头像\n"
        "snapshot widgets-banner\n"
        "tap-text 换头像\n"
        "snapshot widgets-sheet\n"
        "choose 本地相册\n"
        "pick-image " +
        photo.string() +
        "\n"
        "expect-text 已选 4×2\n"
        "tap-text 换头像\n"
        "choose 取消\n"
        "expect-no-text 本地相册\n");

    EXPECT_EQ(status, 0) << errors.str();
    // Picking a photo from the temporary folder leaves a copy under the picker's library folder.
    EXPECT_TRUE(fs::exists(ui::ImagePickerController::photoLibraryFolder() / "portrait.png"));
    EXPECT_TRUE(fs::exists(snapshots / "widgets-sheet.png"));
}

TEST_F(WidgetDriving, ChoosingAndPickingSayWhyTheyCannot) {
    // An empty string means the driver's action succeeded. With nothing presented, both calls
    // return a reason instead.
    EXPECT_EQ(driver.choose("本地相册"), "no action sheet or alert is on screen");
    EXPECT_EQ(driver.pickImage("a.png"), "no image picker is on screen");

    ASSERT_EQ(driver.tapText("换头像"), "");
    // An unknown action is refused, and the message lists the sheet's actions in the order the
    // controller added them.
    EXPECT_EQ(driver.choose("拍照"),
              "the sheet has no action 「拍照」 (actions: 「本地相册」, 「相机拍摄」, 「取消」)");
    ASSERT_EQ(driver.choose("本地相册"), "");
    EXPECT_EQ(driver.pickImage("missing.png"),
              "the image picker lists no photo 「missing.png」 (listed: none)");
}

TEST_F(WidgetDriving, ThePickerShowsThePhotosOfItsFolderAsThumbnails) {
    const auto folder = ui::ImagePickerController::photoLibraryFolder();
    // The library folder may not exist yet, so it is created before the photos are written.
    fs::create_directories(folder);
    const ui::Color colours[] = {red, ui::Color::rgb(40, 160, 80), ui::Color::rgb(80, 140, 238),
                                 ui::Color::rgb(250, 200, 40), ui::Color::rgb(120, 60, 180)};
    int number = 0;
    for (const auto& colour : colours) {
        // Writes photo1.png to photo5.png, each 300 by 200 in its own colour. Picking photo5.png
        // should therefore report 300×200.
        std::ofstream(folder / ("photo" + std::to_string(++number) + ".png"), std::ios::binary)
            << uitest::pngBytes(300, 200, colour);
    }
    const int status = runScript(
        "tap-text 换头像\n"
        "choose 本地相册\n"
        "snapshot widgets-picker\n"
        "pick-image photo5.png\n"
        "expect-text 已选 300×200\n");
    EXPECT_EQ(status, 0) << errors.str();
}

TEST_F(WidgetDriving, TheBannerAndTheTickerAdvanceOnTheClockAndTakeTaps) {
    ASSERT_TRUE(bannerLoaded());
    auto screen = widgetapp::screen(driver);
    EXPECT_EQ(driver.expectText("第一条公告"), "");
    // Six seconds on the test clock move both carousels one step: the ticker to its second title
    // and the banner from page 0 to page 1.
    driver.advance(6);
    EXPECT_EQ(driver.expectText("第二条公告"), "");
    EXPECT_EQ(driver.find("第一条公告"), nullptr) << "the ticker clips what it does not show";
    EXPECT_EQ(screen->banner->currentIndex(), 1);
    test::letScreenRest(driver);
    EXPECT_TRUE(driver.snapshot(snapshots / "widgets-advanced.png"));
    // The picture shows the second notice and the banner's second, green page.
    EXPECT_EQ(test::drawnOnScreen(driver, "第二条公告"), "");
    // With `nullptr` as the target, the banner's bounds are converted into window coordinates, so
    // its centre can be read from the rendered window's pixels.
    const auto banner = screen->banner->convertRectToView(screen->banner->bounds(), nullptr);
    EXPECT_EQ(render::renderWindow(*driver.window(), 1).pixel(banner.x + banner.width / 2,
                                                              banner.y + banner.height / 2),
              ui::Color::rgb(40, 160, 80));

    // Tapping the banner reports its current page, 1, to `didSelectItemAtIndex`.
    ASSERT_TRUE(driver.tap(screen->banner).ok());
    EXPECT_EQ(screen->bannerTaps, (std::vector<int>{1}));
}

}  // namespace

// The article's first picture on screen is the page as styled, with its picture: never the bare
// text that a page shows before its style sheet and its pictures have come in.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/home/IndustryDetailsViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Screen.h"
#include "tests/app/home/HomeTestSupport.h"
#include "tests/platform/ui/ImageTesting.h"
#include "tests/support/HeldReplies.h"

namespace {

using hometest::HomeApp;
using hometest::success;

// The engine paints on its own clock.
constexpr double kEngineTimeout = 20;
const ui::Color kTitleColour = ui::Color::rgb(208, 0, 0);
const ui::Color kPictureColour = ui::Color::rgb(0, 0, 208);

bool near(const ui::Color& actual, const ui::Color& expected) {
    const double tolerance = 0.06;
    return std::abs(actual.r - expected.r) <= tolerance &&
           std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

// How many points of `box` (in points, a sample every point) show `colour`.
int pointsShowing(const render::Bitmap& bitmap, const ui::Rect& box, const ui::Color& colour) {
    int count = 0;
    for (double y = box.y; y < box.maxY(); ++y) {
        for (double x = box.x; x < box.maxX(); ++x) {
            if (near(bitmap.pixel(x, y), colour)) ++count;
        }
    }
    return count;
}

TEST(ArticleFirstPicture, IsTheStyledPageWithItsPictureEvenWhenBothComeLate) {
    HomeApp app;
    // The style sheet and the picture are held until the page's own text has asked for both.
    test::HeldReplies late;
    const test::RouteReply styleSheet(200,
                                      "body { margin: 0; padding: 16px; }"
                                      " h1 { color: #d00000; font-size: 40px; margin: 0 0 8px; }"
                                      " .cover { display: block; width: 100%; }",
                                      {{"Content-Type", "text/css"}});
    const test::RouteReply cover(200, uitest::pngBytes(160, 90, kPictureColour),
                                 {{"Content-Type", "image/png"}});
    app.server.route("/late/page.css", late.handler([styleSheet](const auto&) { return styleSheet; }));
    app.server.route("/late/cover.png", late.handler([cover](const auto&) { return cover; }));
    app.server.route("/late/article.html",
                     test::RouteReply(200,
                                      "<!DOCTYPE html><html><head><meta charset='utf-8'>"
                                      "<link rel='stylesheet' href='/late/page.css'></head><body>"
                                      "<h1>央行下调存款准备金率</h1><img class='cover' src='/late/cover.png'>"
                                      "<p>市场有风险,投资需谨慎。</p></body></html>",
                                      {{"Content-Type", "text/html; charset=utf-8"}}));
    app.server.route("trade/news", {200, success({{"url", app.server.baseUrl() + "/late/article.html"},
                                                  {"is_liked", "0"},
                                                  {"title", "文章标题"}})});
    auto& driver = app.launchSignedIn();
    auto page = std::make_shared<IndustryDetailsViewController>();
    page->setDetailNewsId("n-1");
    // Shown without its slide: the picture is taken on the engine's clock, while the loop's
    // clock, which moves the slide, stands still.
    app.tabBar()->selectedViewController()->presentViewController(page, false);
    ASSERT_TRUE(driver.waitForRequest("trade/news"));

    // The first moment the view has a picture of the page at its size to draw.
    const double scale = ui::Screen::main().scale();
    auto shown = [&] {
        auto web = page->webView();
        const web::PageFrame* frame = web ? web->pageFrame() : nullptr;
        return frame && std::abs(frame->width() - web->bounds().width * scale) <= 1 &&
               std::abs(frame->height() - web->bounds().height * scale) <= 1;
    };
    ASSERT_TRUE(late.waitForArrivals(2));
    EXPECT_FALSE(shown()) << "a picture before the style sheet and the picture came";
    late.release(0);
    late.release(1);
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(shown, kEngineTimeout));
    const render::Bitmap bitmap = render::renderWindow(*driver.window(), 2);
    bitmap.writePng(frametest::snapshotFolder() / "article-first-picture.png");

    const ui::Rect web = page->webView()->frame();
    // The title in the style sheet's colour and size: a 40-point line of red ink.
    EXPECT_GT(pointsShowing(bitmap, {web.x, web.y + 16, web.width, 48}, kTitleColour), 40);
    // The picture, drawn the page's width (less its margins) across.
    const double pictureArea = (web.width - 32) * (web.width - 32) * 90 / 160;
    EXPECT_GT(pointsShowing(bitmap, web, kPictureColour), 0.9 * pictureArea);
}

}  // namespace

/*
 * Renders Carousel views over a 375-point green screen at scale 2 and samples their pixels: a
 * picture banner with right-aligned page dots and a placeholder, and a vertical text-only ticker.
 * screenWith wraps each carousel so that points outside it show the green backdrop.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/ImageCache.h"
#include "tests/platform/render/BitmapTesting.h"
#include "tests/platform/ui/ImageTesting.h"
#include "tests/support/TestEnvironment.h"

namespace {

using render::testing::IsColor;

const ui::Color kCarouselRed = ui::Color::rgb(230, 60, 50);
const ui::Color kCarouselGreen = ui::Color::rgb(40, 160, 80);
using render::testing::kWhite;
// The colour expected for the dots that are not the current page.
const ui::Color kLightGray = ui::Color::gray(2.0 / 3);

class CarouselDrawing : public test::EnvironmentTest {
  protected:
    std::shared_ptr<ui::View> screenWith(const std::shared_ptr<ui::View>& content) {
        auto screen = ui::View::initWithFrame({0, 0, 375, 250});
        screen->setBackgroundColor(kCarouselGreen);
        screen->addSubview(content);
        return screen;
    }
};

TEST_F(CarouselDrawing, ABannerDrawsItsPageAndTenPointDotsAtTheRight) {
    // A flat red PNG the size of the banner, so any point of the page reads as the placeholder.
    auto placeholder = ui::Image::fromPngData(uitest::pngBytes(375, 190, kCarouselRed));
    auto banner = ui::Carousel::initWithFrame({0, 0, 375, 190}, {}, placeholder);
    banner->setPageControlAlignment(ui::CarouselPageControlAlignment::Right);
    banner->setImageURLStringsGroup(
        {"http://127.0.0.1:1/a.png", "http://127.0.0.1:1/b.png", "http://127.0.0.1:1/c.png"});
    auto bitmap = render::renderView(*screenWith(banner), 2);

    // Three dots, 10 points wide with 8 between, their row ending 10 points in from the right;
    // the first is the current one.
    EXPECT_THAT(bitmap.pixel(375 - 10 - 5, 175), IsColor(kLightGray));
    // Dot centres step 18 points left (10 wide plus 8 between) from the rightmost one at 375 − 10
    // − 5 = 360.
    EXPECT_THAT(bitmap.pixel(375 - 10 - 18 - 5, 175), IsColor(kLightGray));
    EXPECT_THAT(bitmap.pixel(375 - 10 - 36 - 5, 175), IsColor(kWhite));
    // 351 is mid-gap between the rightmost dot (355 to 365) and the next one (337 to 347).
    EXPECT_THAT(bitmap.pixel(375 - 10 - 10 - 4, 175), IsColor(kCarouselRed)) << "between two dots";
    EXPECT_THAT(bitmap.pixel(100, 100), IsColor(kCarouselRed)) << "the page shows its placeholder";
    EXPECT_THAT(bitmap.pixel(100, 220), IsColor(kCarouselGreen)) << "nothing spills out of the banner";
    // Nothing answers at those addresses: the loads end in failure before the test does.
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [] { return ui::ImageCache::shared().downloadCount() == 0; }, 10));
    // Rendered again once the downloads are gone, to show that a failed load does not replace the
    // placeholder.
    EXPECT_THAT(render::renderView(*screenWith(banner), 2).pixel(100, 100), IsColor(kCarouselRed))
        << "a picture that failed leaves the placeholder";
}

TEST_F(CarouselDrawing, ATickerIsClearAndShowsOnlyItsCurrentLine) {
    auto ticker = ui::Carousel::initWithFrame({20, 200, 300, 20});
    ticker->setTitleLabelBackgroundColor(ui::Color::clear());
    ticker->setTitleLabelTextColor(ui::Color::black());
    ticker->setScrollDirection(ui::CarouselScrollDirection::Vertical);
    ticker->setOnlyDisplayText(true);
    ticker->setTitlesGroup({"第一条公告", "第二条公告"});
    auto bitmap = render::renderView(*screenWith(ticker), 2);

    EXPECT_THAT(bitmap.pixel(2, 210), IsColor(kCarouselGreen)) << "the indent shows what is beneath";
    // y 230 lies below the 20-point-tall ticker, where a vertically scrolled next title would
    // appear.
    EXPECT_THAT(bitmap.pixel(310, 230), IsColor(kCarouselGreen)) << "the next line stays hidden";
    int dark = 0;
    // 200 samples along y 210, the middle of the ticker's line, counting those whose red channel
    // is under 0.3.
    for (double x = 20; x < 120; x += 0.5) {
        if (bitmap.pixel(x, 210).r < 0.3) ++dark;
    }
    EXPECT_GT(dark, 5) << "the current line's text is drawn";
}

}  // namespace

/*
 * Checks how each kind of view draws by putting one view on a white 200 × 100 screen view,
 * rendering that screen at scale 2, and testing sampled colours and the bounding boxes of the ink
 * that findInk picks out with a colour predicate. Image tests draw their pictures with cairo
 * through blocks, whose solid squares make the expected colour at each point easy to work out.
 * Tests that loop over cases rebuild the screen each time, because place adds to whatever screen
 * holds and views from an earlier case would otherwise add their ink.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "tests/platform/render/BitmapTesting.h"

namespace {

using render::testing::findInk;
using render::testing::IsColor;
using render::testing::isDark;
using ui::Color;
using ui::Rect;

using render::testing::kBlue;
using render::testing::kGreen;
using render::testing::kPlaceholderGray;
using render::testing::kRed;
using render::testing::kWhite;

// An image of square 10 × 10 blocks side by side, one colour each: wide enough that smoothing
// only touches the seams.
std::shared_ptr<ui::Image> blocks(std::initializer_list<Color> colors) {
    constexpr int kBlock = 10;
    // An ARGB32 surface 10 pixels tall and 10 per colour wide, so {kRed, kBlue} gives 20 × 10.
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(colors.size()) * kBlock, kBlock);
    cairo_t* cr = cairo_create(surface);
    int x = 0;
    for (const Color& c : colors) {
        // Cairo takes channels from 0 to 1; a fully transparent colour drawn over the new, cleared
        // surface leaves its block transparent.
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_rectangle(cr, x, 0, kBlock, kBlock);
        cairo_fill(cr);
        x += kBlock;
    }
    cairo_destroy(cr);
    auto image = ui::Image::fromSurface(surface);
    // Cairo surfaces are reference-counted, so this drops only the reference taken by create.
    cairo_surface_destroy(surface);
    return image;
}

// A white 200 × 100 screen that the view under test is put on.
class ViewKindDrawingTest : public ::testing::Test {
  protected:
    ViewKindDrawingTest() { screen->setBackgroundColor(kWhite); }

    // Sets the frame and adds the view to the current screen, returning it with its own type so
    // the test can keep configuring it.
    template <class V>
    std::shared_ptr<V> place(std::shared_ptr<V> view, const Rect& frame) {
        view->setFrame(frame);
        screen->addSubview(view);
        return view;
    }
    // Scale 2 makes the bitmap 400 × 200 pixels, while samples and rects stay in points.
    render::Bitmap render() { return render::renderView(*screen, 2); }

    std::shared_ptr<ui::View> screen = ui::View::initWithFrame({0, 0, 200, 100});
};

TEST_F(ViewKindDrawingTest, LabelTextIsCentredVerticallyAndAligned) {
    struct Case {
        text::Alignment alignment;
        double left, right;  // where the ink must lie horizontally
    };
    // The label spans x 10 to 190 and y 20 to 80, so its middle is (100, 50): left text must lie
    // in its first 50 points, centred text within 25 points of x 100, and right text in its last
    // 50 points.
    const Case cases[] = {{text::Alignment::Left, 10, 60},
                          {text::Alignment::Center, 75, 125},
                          {text::Alignment::Right, 140, 190}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        screen = ui::View::initWithFrame({0, 0, 200, 100});
        screen->setBackgroundColor(kWhite);
        auto label = place(std::make_shared<ui::Label>(), {10, 20, 180, 60});
        label->setText("登录");
        label->setTextAlignment(c.alignment);
        auto ink = findInk(render(), {0, 0, 200, 100}, isDark);
        ASSERT_TRUE(ink.any());
        EXPECT_GE(ink.box.minX(), c.left);
        EXPECT_LE(ink.box.maxX(), c.right);
        // Whatever the alignment, the single line sits on the label's vertical middle, y 50,
        // within 3 points.
        EXPECT_NEAR(ink.box.midY(), 50, 3);
    }
}

TEST_F(ViewKindDrawingTest, LabelTallerThanItsBoundsKeepsTheLinesThatFit) {
    auto label = place(std::make_shared<ui::Label>(), {10, 30, 100, 30});
    // Lines are not limited, so the long text wraps to more lines than the 30-point-tall label
    // holds.
    label->setNumberOfLines(0);
    label->setText("一个很长很长的中文标题会被截断或者换成好几行显示出来");
    auto bitmap = render();
    auto ink = findInk(bitmap, {0, 0, 200, 100}, isDark);
    ASSERT_TRUE(ink.any());
    // All ink stays inside the label's frame, x 10 to 110 and y 30 to 60, so lines past the bottom
    // are not drawn below it.
    EXPECT_GE(ink.box.minY(), 30);
    EXPECT_LE(ink.box.maxY(), 60);
    EXPECT_LE(ink.box.maxX(), 110);
}

TEST_F(ViewKindDrawingTest, LabelDrawsItsColourRangesAndHighlightedColour) {
    auto label = place(std::make_shared<ui::Label>(), {0, 0, 200, 50});
    label->setText("WWWW");
    label->setFont(ui::Font::systemFont(30));
    // By the checks below, this one range is expected to colour the second pair of W's blue and
    // leave the first pair in the default dark colour.
    label->setColorRanges({{2, 2, 0, 0, 1, 1}});
    text::Paragraph firstHalf;
    firstHalf.utf8 = "WW";
    firstHalf.font = label->font().textFont();
    // This is the width of the first pair in the label's own font, the x where the coloured range
    // begins. The test regions stop a point short of it and start a point past it, so antialiased
    // seams count in neither.
    const double half = text::measure(firstHalf).width;
    auto blueish = [](const Color& c) { return c.b > 0.8 && c.r < 0.3 && c.g < 0.3; };
    auto bitmap = render();
    EXPECT_FALSE(findInk(bitmap, {0, 0, half - 1, 50}, blueish).any());
    EXPECT_TRUE(findInk(bitmap, {0, 0, half - 1, 50}, isDark).any());
    EXPECT_TRUE(findInk(bitmap, {half + 1, 0, 200, 50}, blueish).any());

    // A second label below the first, in y 50 to 100, so its region does not take in the first
    // label's ink.
    auto plain = place(std::make_shared<ui::Label>(), {0, 50, 200, 50});
    plain->setText("WWWW");
    plain->setHighlightedTextColor(kRed);
    // When highlighted, the label draws with its highlighted colour, so red ink must appear.
    plain->setHighlighted(true);
    auto reddish = [](const Color& c) { return c.r > 0.8 && c.g < 0.3 && c.b < 0.3; };
    EXPECT_TRUE(findInk(render(), {0, 50, 200, 50}, reddish).any());
}

TEST_F(ViewKindDrawingTest, ImageFillsTheViewAsItsContentModeSays) {
    struct Point {
        double x, y;
        Color expected;
    };
    struct Case {
        std::string name;
        ui::ContentMode mode;
        bool clips;
        std::vector<Point> samples;
    };
    // A red|blue image 20 × 10 in a 100 × 100 view spanning x 50 to 150.
    const Case cases[] = {
        {"fill stretches",
         ui::ContentMode::ScaleToFill,
         false,
         {{55, 50, kRed}, {95, 95, kRed}, {105, 5, kBlue}, {145, 50, kBlue}}},
        {"fit leaves room above and below",
         ui::ContentMode::ScaleAspectFit,
         false,
         {{55, 50, kRed}, {145, 50, kBlue}, {100, 10, kWhite}, {100, 90, kWhite}}},
        {"aspect fill covers the view and spills over its sides",
         ui::ContentMode::ScaleAspectFill,
         false,
         {{60, 2, kRed}, {145, 50, kBlue}, {45, 50, kRed}, {155, 50, kBlue}}},
        {"aspect fill cut at a clipping view's edges",
         ui::ContentMode::ScaleAspectFill,
         true,
         {{55, 50, kRed}, {145, 50, kBlue}, {45, 50, kWhite}, {155, 50, kWhite}}},
        {"centre keeps the image's size",
         ui::ContentMode::Center,
         false,
         {{95, 50, kRed}, {105, 50, kBlue}, {85, 50, kWhite}, {100, 40, kWhite}}},
    };
    // With the 20 × 10 image and the 100 × 100 view, fill stretches to 100 × 100, red on x 50 to
    // 100. Fit scales by min(100/20, 100/10) = 5 to 100 × 50, leaving y 0 to 25 and 75 to 100
    // white. Aspect fill scales by max(5, 10) = 10 to 200 × 100 over x 0 to 200, reaching x 45 and
    // 155 unless clipped. Centre keeps 20 × 10 on x 90 to 110 and y 45 to 55. No sample falls on
    // the seam at x 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = ui::View::initWithFrame({0, 0, 200, 100});
        screen->setBackgroundColor(kWhite);
        auto view = place(ui::ImageView::initWithImage(blocks({kRed, kBlue})), {50, 0, 100, 100});
        view->setContentMode(c.mode);
        view->setClipsToBounds(c.clips);
        auto bitmap = render();
        for (const Point& p : c.samples) {
            SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
            // Each sample is traced with its point, so a failure names both the case and the spot.
            EXPECT_THAT(bitmap.pixel(p.x, p.y), IsColor(p.expected));
        }
    }
}

TEST_F(ViewKindDrawingTest, DoubleDensityImageIsDrawnAtItsPointSize) {
    // The red|blue pixels 20 × 10 at two to the point: 10 × 5 points, centred on x 100.
    auto pixels = blocks({kRed, kBlue});
    // Takes a counted reference of its own to the block image's surface and releases it through
    // the deleter, balancing cairo's reference count.
    auto surface = std::shared_ptr<cairo_surface_t>(cairo_surface_reference(pixels->surface()),
                                                    &cairo_surface_destroy);
    // Scale 2 halves the 20 × 10 pixels to 10 × 5 points. Centred on (100, 50), that covers x 95
    // to 105 and y 47.5 to 52.5, so x 97 is red, x 103 blue, and x 92 and y 45 fall outside on
    // white.
    auto image = std::make_shared<ui::Image>(surface, "", ui::Image::RenderingMode::Automatic, 2);
    auto view = place(ui::ImageView::initWithImage(image), {50, 0, 100, 100});
    view->setContentMode(ui::ContentMode::Center);
    auto bitmap = render();
    EXPECT_THAT(bitmap.pixel(97, 50), IsColor(kRed));
    EXPECT_THAT(bitmap.pixel(103, 50), IsColor(kBlue));
    EXPECT_THAT(bitmap.pixel(92, 50), IsColor(kWhite));
    EXPECT_THAT(bitmap.pixel(100, 45), IsColor(kWhite));
}

TEST_F(ViewKindDrawingTest, TemplateImageIsFilledWithTheTint) {
    // The left block is opaque red and the right block transparent. The checks expect the opaque
    // half in the green tint, with no red, and the transparent half letting the white screen
    // through.
    auto image = blocks({kRed, Color::clear()})
                     ->imageWithRenderingMode(ui::Image::RenderingMode::AlwaysTemplate);
    auto view = place(ui::ImageView::initWithImage(image), {0, 0, 100, 100});
    view->setTintColor(kGreen);
    auto bitmap = render();
    EXPECT_THAT(bitmap.pixel(25, 50), IsColor(kGreen));
    EXPECT_THAT(bitmap.pixel(75, 50), IsColor(kWhite));
}

TEST_F(ViewKindDrawingTest, ButtonShowsTheBackgroundImageOfItsStateUnderItsTitle) {
    auto button = place(ui::Button::buttonWithType(ui::ButtonType::Custom), {0, 0, 200, 100});
    // One image per state, so the drawn background tells which state the button is in.
    button->setBackgroundImage(blocks({kRed}), ui::ControlState::Normal);
    button->setBackgroundImage(blocks({kBlue}), ui::ControlState::Highlighted);
    button->setTitle("登录", ui::ControlState::Normal);
    button->setTitleColor(kWhite, ui::ControlState::Normal);

    auto normal = render();
    EXPECT_THAT(normal.pixel(5, 5), IsColor(kRed));
    auto whiteTitle = findInk(normal, {0, 0, 200, 100}, render::testing::isLight);
    ASSERT_TRUE(whiteTitle.any());
    EXPECT_NEAR(whiteTitle.box.midX(), 100, 3);
    EXPECT_NEAR(whiteTitle.box.midY(), 50, 3);

    // Switching the state alone must swap the background to blue on the next render.
    button->setHighlighted(true);
    EXPECT_THAT(render().pixel(5, 5), IsColor(kBlue));
}

TEST_F(ViewKindDrawingTest, TextFieldShowsPlaceholderTextOrBullets) {
    // Tight enough that the neutral greys at the edges of black strokes do not pass.
    auto isPlaceholder = [](const Color& c) {
        return render::testing::near(c, kPlaceholderGray, 0.008);
    };
    // The field spans y 30 to 70, so its middle, y 50, is where the placeholder must be centred.
    auto field = place(std::make_shared<ui::TextField>(), {10, 30, 180, 40});
    field->setPlaceholder("请输入手机号码");

    auto empty = render();
    auto placeholder = findInk(empty, {0, 0, 200, 100}, isPlaceholder);
    ASSERT_TRUE(placeholder.any());
    // An empty field draws only grey placeholder text and no dark ink.
    EXPECT_FALSE(findInk(empty, {0, 0, 200, 100}, isDark).any());
    EXPECT_NEAR(placeholder.box.midY(), 50, 3);
    EXPECT_GE(placeholder.box.minX(), 10);

    // Once text is set, the placeholder is gone and the digits are dark.
    field->setText("13800138000");
    auto typed = render();
    EXPECT_FALSE(findInk(typed, {0, 0, 200, 100}, isPlaceholder).any());
    auto digits = findInk(typed, {0, 0, 200, 100}, isDark);
    ASSERT_TRUE(digits.any());

    // The same text is drawn as bullets; the digits' ink box from the previous render is the
    // yardstick.
    field->setSecureTextEntry(true);
    auto bullets = findInk(render(), {0, 0, 200, 100}, isDark);
    ASSERT_TRUE(bullets.any());
    // Bullets sit on the middle of the line, much lower than digits are tall.
    EXPECT_LT(bullets.box.height, digits.box.height / 2);
}

TEST_F(ViewKindDrawingTest, EditedTextTooLongForTheFieldShowsItsEnd) {
    // The field spans x 10 to 110, far narrower than the 36 characters.
    auto field = place(std::make_shared<ui::TextField>(), {10, 30, 100, 40});
    field->setText("abcdefghijklmnopqrstuvwxyz0123456789");
    auto idle = findInk(render(), {0, 0, 200, 100}, isDark);
    // Becoming first responder puts the field into editing, which changes where the overflowing
    // text is placed.
    ASSERT_TRUE(field->becomeFirstResponder());
    auto editing = findInk(render(), {0, 0, 200, 100}, isDark);
    ASSERT_TRUE(idle.any() && editing.any());
    // Idle: cut at the tail. Editing: the end is in view and the start is clipped away.
    EXPECT_GE(idle.box.minX(), 10);
    EXPECT_LE(editing.box.maxX(), 110);
    EXPECT_GE(editing.box.minX(), 10);
    // Ink reaching past x 105 means the text's end is drawn up against the right edge.
    EXPECT_GT(editing.box.maxX(), 105);
}

TEST_F(ViewKindDrawingTest, WebViewShowsTheTextOfItsPage) {
    auto web = place(std::make_shared<ui::WebView>(), {0, 0, 200, 100});
    // A white page background, so a blank view shows no dark ink at all.
    web->setBackgroundColor(kWhite);
    auto blank = render();
    EXPECT_FALSE(findInk(blank, {0, 0, 200, 100}, isDark).any());

    web->loadHTMLString("<html><body><p>Hello page</p><script>var x = 1;</script></body></html>",
                        "");
    auto ink = findInk(render(), {0, 0, 200, 100}, isDark);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.box.minX(), 8);
    EXPECT_GE(ink.box.minY(), 8);
    // The text must begin at least 8 points from the left and top and end within one line height,
    // as text::lineHeight gives for {"", 14}, below y 8. So only one line is drawn, and the
    // script's source adds no ink below it.
    EXPECT_LE(ink.box.maxY(), 8 + text::lineHeight({"", 14}));
}

TEST_F(ViewKindDrawingTest, PageControlDrawsOneDotPerPageCurrentHighlighted) {
    auto pages = place(std::make_shared<ui::PageControl>(), {0, 0, 200, 100});
    pages->setNumberOfPages(3);
    // Three pages with the middle one current. By the samples, the dots are 16 points apart and
    // centred on x 100, at 84, 100 and 116.
    pages->setCurrentPage(1);
    pages->setPageIndicatorTintColor(kBlue);
    pages->setCurrentPageIndicatorTintColor(kRed);
    auto bitmap = render();
    EXPECT_THAT(bitmap.pixel(100 - 16, 50), IsColor(kBlue));
    EXPECT_THAT(bitmap.pixel(100, 50), IsColor(kRed));
    EXPECT_THAT(bitmap.pixel(100 + 16, 50), IsColor(kBlue));
    // x 132 is past the last dot and x 108 lies between two dots; both must show the white screen.
    EXPECT_THAT(bitmap.pixel(100 + 32, 50), IsColor(kWhite));
    EXPECT_THAT(bitmap.pixel(100 + 8, 50), IsColor(kWhite));

    pages->setNumberOfPages(1);
    // With one page and hidesForSinglePage set, no pixel darker than light may be drawn anywhere.
    pages->setHidesForSinglePage(true);
    EXPECT_FALSE(findInk(render(), {0, 0, 200, 100}, [](const Color& c) {
                     return !render::testing::isLight(c);
                 }).any());
}

}  // namespace

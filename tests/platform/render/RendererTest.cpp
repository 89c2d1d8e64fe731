/*
 * Checks render::renderView on small view trees over a 100 × 100 white screen, rendering at scale
 * 1 or 2 and reading pixels by point against expected colours with IsColor. box builds and
 * attaches coloured views, filledLayer does the same for free sublayers, and expectSamples checks
 * a named list of points. The cases cover stacking order and nesting, hidden and nearly
 * transparent views, group opacity, clipping and rounded corners, borders, sublayers, bounds
 * origins, scale, unpainted pixels, PNG output read back through cairo, and views that draw their
 * own content.
 */
#include "platform/render/Renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ui/View.h"
#include "tests/platform/render/BitmapTesting.h"

namespace {

using ui::Color;
using ui::Rect;
using ui::View;

using render::testing::kBlue;
using render::testing::kGreen;
using render::testing::kRed;
using render::testing::kWhite;
const Color kBlack = Color::black();

// Makes a view with a background colour and, when a parent is given, adds it as that parent's last
// subview, so later calls stack above earlier ones.
std::shared_ptr<View> box(const Rect& frame, const Color& color,
                          const std::shared_ptr<View>& parent = nullptr) {
    auto view = View::initWithFrame(frame);
    view->setBackgroundColor(color);
    if (parent) parent->addSubview(view);
    return view;
}

struct Sample {
    std::string what;
    double x, y;
    Color expected;
};

// SCOPED_TRACE attaches each sample's name to any failure raised inside the loop.
void expectSamples(const render::Bitmap& bitmap, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.what);
        EXPECT_THAT(bitmap.pixel(s.x, s.y), render::testing::IsColor(s.expected));
    }
}

// A 100 × 100 white screen.
class RendererTest : public ::testing::Test {
  protected:
    std::shared_ptr<View> screen = box({0, 0, 100, 100}, kWhite);
};

TEST_F(RendererTest, DrawsBackgroundsInZOrderInsideTheirSuperviews) {
    auto panel = box({10, 10, 60, 60}, kRed, screen);
    box({20, 20, 20, 20}, kGreen, panel);  // at 30,30 on the screen
    box({40, 40, 40, 40}, kBlue, screen);  // added last: above the panel
    auto bitmap = render::renderView(*screen, 1);

    expectSamples(bitmap, {
                              {"screen", 5, 5, kWhite},
                              {"panel", 15, 15, kRed},
                              {"panel's subview, offset by the panel", 35, 35, kGreen},
                              {"later sibling covers the panel", 45, 45, kBlue},
                              {"later sibling alone", 75, 75, kBlue},
                              {"nothing under a point off every view", 95, 5, kWhite},
                          });
}

TEST_F(RendererTest, SkipsHiddenAndTransparentViewsWithTheirSubviews) {
    auto hidden = box({0, 0, 50, 50}, kRed, screen);
    box({0, 0, 10, 10}, kGreen, hidden);
    hidden->setHidden(true);
    auto transparent = box({50, 0, 50, 50}, kRed, screen);
    box({0, 0, 10, 10}, kGreen, transparent);
    // 0.005 is expected to draw nothing, just as hidden does.
    transparent->setAlpha(0.005);
    auto bitmap = render::renderView(*screen, 1);

    expectSamples(bitmap, {
                              {"hidden view", 25, 25, kWhite},
                              {"subview of hidden view", 5, 5, kWhite},
                              {"transparent view", 75, 25, kWhite},
                              {"subview of transparent view", 55, 5, kWhite},
                          });
}

TEST_F(RendererTest, TranslucentViewFadesAsOneLayer) {
    // Drawn as a group, the green child hides the red parent beneath it before the fade, so no
    // red shows through the child.
    auto veil = box({0, 0, 100, 50}, kRed, screen);
    box({50, 0, 50, 50}, kGreen, veil);
    veil->setAlpha(0.5);
    auto leaf = box({0, 60, 100, 40}, kBlack, screen);
    leaf->setAlpha(0.4);
    auto bitmap = render::renderView(*screen, 2);

    // Half-alpha red over white mixes to (1, 0.5, 0.5), half-alpha green to (0.5, 1, 0.5); black
    // at 0.4 over white leaves 0.6 in each channel.
    expectSamples(bitmap, {
                              {"parent faded over white", 25, 25, {1, 0.5, 0.5, 1}},
                              {"child faded over white, no red", 75, 25, {0.5, 1, 0.5, 1}},
                              {"dimming leaf", 50, 80, {0.6, 0.6, 0.6, 1}},
                          });
}

TEST_F(RendererTest, ClipsToBoundsAndRoundedCorners) {
    auto clipping = box({10, 10, 30, 30}, kRed, screen);
    clipping->setClipsToBounds(true);
    box({20, 20, 40, 40}, kGreen, clipping);  // spills past the clipping parent
    auto spilling = box({60, 10, 30, 30}, kRed, screen);
    box({20, 20, 40, 40}, kGreen, spilling);
    auto rounded = box({10, 60, 30, 30}, kBlue, screen);
    rounded->layer().setCornerRadius(10);
    // A clear background, so only the green child, cut by the rounded mask, shows the clip.
    auto roundedClip = box({60, 60, 30, 30}, Color::clear(), screen);
    roundedClip->layer().setCornerRadius(10);
    roundedClip->layer().setMasksToBounds(true);
    box({0, 0, 30, 30}, kGreen, roundedClip);
    auto bitmap = render::renderView(*screen, 2);

    // 10.5,60.5 is half a point in from the rounded view's corner, outside its 10-point radius;
    // 10.5,75 is on the straight left edge, so it stays blue.
    expectSamples(bitmap, {
                              {"clipped child inside", 35, 35, kGreen},
                              {"clipped child outside", 45, 45, kWhite},
                              {"unclipped child outside", 95, 45, kGreen},
                              {"rounded background corner", 10.5, 60.5, kWhite},
                              {"rounded background middle", 25, 75, kBlue},
                              {"rounded background edge", 10.5, 75, kBlue},
                              {"rounded clip corner", 60.5, 89.5, kWhite},
                              {"rounded clip middle", 75, 75, kGreen},
                          });
}

TEST_F(RendererTest, DrawsBorderInsideTheBoundsAboveSubviews) {
    auto bordered = box({10, 10, 80, 80}, kWhite, screen);
    bordered->layer().setBorderWidth(4);
    bordered->layer().setBorderColor(kRed);
    box({0, 0, 80, 80}, kGreen, bordered);
    auto bitmap = render::renderView(*screen, 2);

    // The 4-point border covers 10 to 14 and 86 to 90 inside the frame; 9 is outside it and 15 is
    // past it.
    expectSamples(bitmap, {
                              {"outside the border", 9, 50, kWhite},
                              {"left border over the subview", 11, 50, kRed},
                              {"bottom border over the subview", 50, 88.5, kRed},
                              {"subview inside the border", 15, 50, kGreen},
                          });
}

// A free layer filled with one colour.
std::shared_ptr<ui::Layer> filledLayer(const Rect& frame, const Color& color,
                                       ui::Layer& superlayer) {
    auto layer = ui::Layer::layer();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    superlayer.addSublayer(layer);
    return layer;
}

TEST_F(RendererTest, SublayersDrawAboveTheSubviewsInTheirParentsCoordinatesUnderTheBorder) {
    const Color kYellow = Color::rgb(255, 255, 0);
    auto panel = box({10, 10, 60, 60}, kRed, screen);
    box({0, 0, 60, 60}, kGreen, panel);
    panel->layer().setBorderWidth(2);
    panel->layer().setBorderColor(kRed);
    // In the panel's coordinates: 20 to 40 on the screen.
    filledLayer({10, 10, 20, 20}, kBlue, panel->layer());
    auto later = filledLayer({20, 20, 20, 20}, kYellow, panel->layer());
    // In the yellow layer's coordinates, so 30 + 10 gives 40 to 45 on the screen.
    filledLayer({10, 10, 5, 5}, kBlack, *later);
    // Starts left of the panel, at screen x 5 to 20, crossing the 2-point left border at 10 to 12.
    filledLayer({-5, 30, 15, 10}, kBlue, panel->layer());
    // Reaches 60 to 80, past the panel's edge at 70.
    filledLayer({50, 50, 20, 20}, kBlue, panel->layer());

    expectSamples(render::renderView(*screen, 2),
                  {
                      {"sublayer above the subview", 25, 35, kBlue},
                      {"later sublayer on top", 35, 35, kYellow},
                      {"a sublayer's sublayer, in its coordinates", 42, 42, kBlack},
                      {"border above the sublayers", 10.5, 45, kRed},
                      {"sublayer beside the border", 13, 45, kBlue},
                      {"sublayer past the bounds of a view that does not clip", 75, 75, kBlue},
                  });

    panel->setClipsToBounds(true);
    // Bounds origin y 10 shifts subviews and sublayers up 10 points: the first blue layer now
    // covers screen y 10 to 30.
    panel->setBounds({0, 10, 60, 60});
    expectSamples(render::renderView(*screen, 2),
                  {
                      {"clipped with the content", 75, 75, kWhite},
                      {"scrolled with the content", 25, 15, kBlue},
                      {"where that sublayer was: the scrolled subview", 25, 35, kGreen},
                  });
}

TEST_F(RendererTest, BoundsOriginScrollsTheSubviews) {
    auto scroller = box({0, 0, 100, 100}, kWhite, screen);
    box({0, 30, 100, 10}, kRed, scroller);
    // Bounds origin y 25 moves the red strip from 30–40 to 5–15 on the screen.
    scroller->setBounds({0, 25, 100, 100});
    auto bitmap = render::renderView(*screen, 1);

    expectSamples(bitmap, {
                              {"content moved up by the offset", 50, 7, kRed},
                              {"where the content was", 50, 35, kWhite},
                          });
}

TEST_F(RendererTest, ScaleMultipliesThePixelsPerPoint) {
    box({0, 0, 50, 50}, kRed, screen);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto bitmap = render::renderView(*screen, scale);
        EXPECT_EQ(bitmap.width, static_cast<int>(100 * scale));
        EXPECT_EQ(bitmap.height, static_cast<int>(100 * scale));
        // The box ends at 50 points at either scale, so 49.9 falls in its last pixel and 50.0 in
        // the next one.
        expectSamples(bitmap, {
                                  {"last point inside", 49.9, 49.9, kRed},
                                  {"first point outside", 50.0, 50.0, kWhite},
                              });
    }
}

TEST_F(RendererTest, UncoveredPixelsAreBlack) {
    screen->setBackgroundColor(Color::clear());
    // Where no view paints, the pixel reads as black.
    expectSamples(render::renderView(*screen, 1), {{"screen without background", 50, 50, kBlack}});
}

TEST_F(RendererTest, WritesAPngOfTheRenderedSize) {
    box({0, 0, 50, 100}, kRed, screen);
    auto bitmap = render::renderView(*screen, 2);
    const auto png = std::filesystem::path(::testing::TempDir()) / "renderer-test.png";
    ASSERT_TRUE(bitmap.writePng(png));

    cairo_surface_t* read = cairo_image_surface_create_from_png(png.string().c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    // 100 points at scale 2 give 200 pixels.
    EXPECT_EQ(cairo_image_surface_get_width(read), 200);
    EXPECT_EQ(cairo_image_surface_get_height(read), 200);
    cairo_surface_flush(read);
    auto* data = cairo_image_surface_get_data(read);
    const int stride = cairo_image_surface_get_stride(read);
    // cairo's ARGB32 surfaces store each pixel as one native 32-bit word with alpha in the top
    // byte, so the word at pixel (10, 10), inside the 100 × 200-pixel red box, is opaque red, and
    // the one at x 150 is opaque white.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(data + 10 * stride + 10 * 4), 0xffff0000u);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(data + 10 * stride + 150 * 4), 0xffffffffu);
    cairo_surface_destroy(read);
    // Removed so repeated runs leave nothing behind in the temp directory.
    std::filesystem::remove(png);
}

// A kind of view the renderer has never heard of: it draws itself, in its own coordinates.
void fillCorner(cairo_t* cr, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    // Fills 10 × 10 at the context's origin; the test expects this at each view's own origin.
    cairo_rectangle(cr, 0, 0, 10, 10);
    cairo_fill(cr);
}
class Stripe : public View {
  public:
    void drawContent(cairo_t* cr) const override { fillCorner(cr, 1, 0, 0); }
};
class GreenStripe : public Stripe {
  public:
    // Overrides again, so the renderer must reach the most derived drawContent.
    void drawContent(cairo_t* cr) const override { fillCorner(cr, 0, 1, 0); }
};

TEST_F(RendererTest, NewViewKindsDrawThemselves) {
    auto stripe = std::make_shared<Stripe>();
    stripe->setFrame({0, 0, 50, 50});
    screen->addSubview(stripe);
    auto green = std::make_shared<GreenStripe>();
    green->setFrame({50, 50, 50, 50});
    screen->addSubview(green);
    auto bitmap = render::renderView(*screen, 1);

    // The green fill covers 50 to 60 on the screen; 25,25 lies inside Stripe's frame but outside
    // its 10 × 10 fill.
    expectSamples(bitmap, {
                              {"base kind, in its own coordinates", 5, 5, kRed},
                              {"subclass drawn by its own override", 55, 55, kGreen},
                              {"outside what the view drew", 25, 25, kWhite},
                          });
}

}  // namespace

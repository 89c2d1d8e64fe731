// The border layer, the border of a view, the layer frame accessors and the layer image.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/LayerVTCategory.h"
#include "app/frame/LayerVTScreenshot.h"
#include "app/frame/VTBorderLayer.h"
#include "app/frame/ViewVTBorder.h"
#include "platform/render/Renderer.h"
#include "platform/ui/GraphicsImageContext.h"
#include "tests/app/frame/FrameTestSupport.h"
#include "tests/platform/render/BitmapTesting.h"
#include "tests/support/TestEnvironment.h"

namespace {

using render::testing::findInk;
using LayerCategories = test::EnvironmentTest;

// The pixels of an image surface, as the renderer hands them out.
render::Bitmap bitmapOf(cairo_surface_t* surface, double scale) {
    // Cairo can hold drawing back from the surface's memory, so the flush comes before the data
    // pointer is read. Without it, the copy could miss the last strokes.
    cairo_surface_flush(surface);
    render::Bitmap bitmap;
    bitmap.scale = scale;
    bitmap.width = cairo_image_surface_get_width(surface);
    bitmap.height = cairo_image_surface_get_height(surface);
    // One four-byte ARGB value per pixel. Rows are copied one at a time because cairo's stride can
    // be wider than width × 4; a single block copy would pull row padding into the next row.
    bitmap.argb.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height; ++y) {
        std::memcpy(&bitmap.argb[static_cast<size_t>(y) * bitmap.width],
                    cairo_image_surface_get_data(surface) + y * stride,
                    static_cast<size_t>(bitmap.width) * 4);
    }
    return bitmap;
}

// Reads a snapshot back the way a viewer would see it. A failed read is only recorded with EXPECT,
// so the function still copies and destroys whatever surface cairo returned.
render::Bitmap readPng(const std::filesystem::path& png, double scale) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.string().c_str());
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS) << png;
    auto bitmap = bitmapOf(surface, scale);
    cairo_surface_destroy(surface);
    return bitmap;
}

// Anything not light counts as ink. Black, blue and red lines are found on the white host, and the
// white itself is never counted.
bool inked(const ui::Color& c) {
    return !render::testing::isLight(c);
}

// Every device pixel of each line is inked, and no pixel outside the lines is.
void expectExactlyTheLines(const render::Bitmap& bitmap, const std::vector<ui::Rect>& lines) {
    // s is device pixels per point. At scale 2 a line at y 1.5 with height 1 covers device rows 3
    // through 4 exactly.
    const double s = bitmap.scale;
    for (const auto& line : lines) {
        // A line must be inked in full. For example {3, 1.5, 92, 1} at scale 2 needs 184 × 2 = 368
        // inked pixels.
        EXPECT_EQ(findInk(bitmap, line, inked).pixels,
                  static_cast<int>(line.width * s * line.height * s))
            << "line at " << line.x << ", " << line.y;
    }
    // Second pass: any inked pixel whose centre lies in no expected line is a stray. An empty line
    // list therefore demands a blank bitmap.
    int strayPixels = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            // The pixel centre, in points. Device pixel x = 6 at s = 2 maps to 3.25, so edge
            // pixels are judged by their middle and not by a shared border.
            const ui::Point centre{(x + 0.5) / s, (y + 0.5) / s};
            if (!inked(bitmap.pixel(centre.x, centre.y))) continue;
            bool onALine = false;
            for (const auto& line : lines)
                onALine = onALine || line.contains(centre);
            strayPixels += onALine ? 0 : 1;
        }
    }
    EXPECT_EQ(strayPixels, 0);
}

// Each case paints a white 100×50 host carrying one border layer, renders it at scale 2 to a PNG
// in the snapshot folder and reads it back. The lines expected are centred on the inset edges and
// span the opposite insets.
TEST_F(LayerCategories, BorderLayerDrawsTheSidesOfItsStyleSetInByTheInsets) {
    using Side = VTBorderLayer::Side;
    const ui::Color kBlue = ui::Color::rgb(0, 0, 255);
    struct Case {
        const char* name;
        unsigned style;
        ui::EdgeInsets insets;  // top, left, bottom, right
        ui::Color color;
        double width;
        std::vector<ui::Rect> lines;
    };
    // Top-bottom with insets {2,3,4,5}: the top line is centred on y = 2 (1.5–2.5), the bottom on
    // 50 − 4 = 46, both from x = 3 to 100 − 5 = 95, which is 92 wide. With width 2 and style 15,
    // the vertical sides run only between the top and bottom insets (10–40), not into the corners.
    const Case cases[] = {
        {"top-bottom",
         Side::Top | Side::Bottom,
         {2, 3, 4, 5},
         ui::Color::black(),
         1,
         {{3, 1.5, 92, 1}, {3, 45.5, 92, 1}}},
        {"all-four",
         15,
         {10, 10, 10, 10},
         kBlue,
         2,
         {{10, 9, 80, 2}, {9, 10, 2, 30}, {10, 39, 80, 2}, {89, 10, 2, 30}}},
        {"left-right",
         Side::Left | Side::Right,
         {0, 20, 0, 30},
         ui::Color::black(),
         1,
         {{19.5, 0, 1, 50}, {69.5, 0, 1, 50}}},
        {"none-whatever-colour-and-width", 0, {}, ui::Color::rgb(255, 0, 0), 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 50});
        host->setBackgroundColor(ui::Color::white());
        auto border = VTBorderLayer::layer();
        border->setFrame({0, 0, 100, 50});
        border->setCustomBorderStyle(c.style);
        border->setBorderInsets(c.insets);
        border->setCustomBorderColor(c.color);
        border->setCustomBorderWidth(c.width);
        host->layer().addSublayer(border);

        const auto png = frametest::snapshotFolder() / ("border-" + std::string(c.name) + ".png");
        // At scale 2 the 100×50 host must come out as 200×100 device pixels, which the following
        // checks rely on.
        ASSERT_TRUE(render::renderView(*host, 2).writePng(png));
        const auto bitmap = readPng(png, 2);
        ASSERT_EQ(bitmap.width, 200);
        ASSERT_EQ(bitmap.height, 100);
        expectExactlyTheLines(bitmap, c.lines);
        // The colour is taken at the middle of the first line, so half-covered edge pixels cannot
        // blur it. The style-0 case has no line and skips this check.
        if (!c.lines.empty()) {
            const auto centre = c.lines.front().center();
            EXPECT_THAT(bitmap.pixel(centre.x, centre.y), render::testing::IsColor(c.color));
        }
    }
}

TEST_F(LayerCategories, BorderLayerStartsClearWithItsDefaults) {
    auto border = VTBorderLayer::layer();
    EXPECT_EQ(border->customBorderStyle(), 0u);
    EXPECT_EQ(border->customBorderColor(), ui::Color::black());
    EXPECT_EQ(border->customBorderWidth(), 1.0);
    EXPECT_EQ(border->borderInsets(), ui::EdgeInsets{});
    EXPECT_TRUE(border->backgroundColor().isClear());
    // A fresh layer already renders at scale 2 and does not ask to be drawn until something is
    // set.
    EXPECT_EQ(border->contentsScale(), 2);
    EXPECT_FALSE(border->needsDisplay());
}

// For each property, the first set moves it off its default, so it must ask for a redraw. After
// display() clears that, setting the same value again redraws only for colour, and a different
// value always redraws.
TEST_F(LayerCategories, OnlyAChangedValueOrAnyColourAsksForARedraw) {
    struct Case {
        const char* name;
        std::function<void(VTBorderLayer&)> setSame, setOther;
        bool sameRedraws;
    };
    const Case cases[] = {
        {"style", [](auto& l) { l.setCustomBorderStyle(5); },
         [](auto& l) { l.setCustomBorderStyle(4); }, false},
        {"width", [](auto& l) { l.setCustomBorderWidth(2); },
         [](auto& l) { l.setCustomBorderWidth(3); }, false},
        {"insets, the last of four",
         [](auto& l) {
             // The two inset values differ only in the right inset (4 against 5), so the change
             // check must compare all four sides.
             l.setBorderInsets({1, 2, 3, 4});
         },
         [](auto& l) {
             l.setBorderInsets({1, 2, 3, 5});
         },
         false},
        {"colour", [](auto& l) { l.setCustomBorderColor(ui::Color::white()); },
         [](auto& l) { l.setCustomBorderColor(ui::Color::black()); }, true},
    };
    // A 1×1 context at scale 1 only gives display() somewhere to draw so that it clears the redraw
    // flag.
    ui::GraphicsImageContext scratch({1, 1}, false, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto border = VTBorderLayer::layer();
        c.setSame(*border);  // from the default: a change
        EXPECT_TRUE(border->needsDisplay());
        border->display(scratch.context());
        EXPECT_FALSE(border->needsDisplay());
        c.setSame(*border);
        EXPECT_EQ(border->needsDisplay(), c.sameRedraws);
        border->display(scratch.context());
        c.setOther(*border);
        EXPECT_TRUE(border->needsDisplay());
    }
}

// Any accessor, even a getter, makes the border layer on first use. It is added after the existing
// sublayers, so it sits on top. Its frame is the view's bounds (0,0,100,50), not the view's frame
// at (10,20).
TEST_F(LayerCategories, FirstUseOfAnyBorderAccessorAttachesOneLayerOnTop) {
    auto view = std::make_shared<ui::View>(ui::Rect{10, 20, 100, 50});
    auto earlier = ui::Layer::layer();
    view->layer().addSublayer(earlier);

    EXPECT_EQ(ViewVTBorder::scy_borderStyle(view), 0u);  // a getter creates it
    const auto border = ViewVTBorder::scy_borderLayer(view);
    ASSERT_TRUE(border);
    EXPECT_EQ(view->layer().sublayers(),
              (std::vector<std::shared_ptr<ui::Layer>>{earlier, border}));
    EXPECT_EQ(border->frame(), (ui::Rect{0, 0, 100, 50}));

    ViewVTBorder::scy_setBorderStyle(view, 5);
    ViewVTBorder::scy_setBorderColor(view, ui::Color::white());
    ViewVTBorder::scy_setBorderWidth(view, 3);
    ViewVTBorder::scy_setBorderInsets(view, {1, 2, 3, 4});
    EXPECT_EQ(ViewVTBorder::scy_borderStyle(view), 5u);
    EXPECT_EQ(ViewVTBorder::scy_borderColor(view), ui::Color::white());
    EXPECT_EQ(ViewVTBorder::scy_borderWidth(view), 3);
    EXPECT_EQ(ViewVTBorder::scy_borderInsets(view), (ui::EdgeInsets{1, 2, 3, 4}));
    // Later accessors reuse the same layer, so the view keeps exactly two sublayers.
    EXPECT_EQ(ViewVTBorder::scy_borderLayer(view), border);
    EXPECT_EQ(view->layer().sublayers().size(), 2u);

    // Each view has its own.
    auto other = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
    // A different view gets its own layer with the default style 0.
    EXPECT_NE(ViewVTBorder::scy_borderLayer(other), border);
    EXPECT_EQ(ViewVTBorder::scy_borderStyle(other), 0u);
}

TEST_F(LayerCategories, BorderFollowsTheViewsSizeOnlyWhenRelaidOut) {
    auto view = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 50});
    const auto border = ViewVTBorder::scy_borderLayer(view);
    // Changing the view's frame leaves the border at its old size. Only scy_relayoutBorder resizes
    // it to the new bounds, at origin 0.
    view->setFrame({5, 5, 200, 80});
    EXPECT_EQ(border->frame(), (ui::Rect{0, 0, 100, 50}));
    ViewVTBorder::scy_relayoutBorder(view);
    EXPECT_EQ(border->frame(), (ui::Rect{0, 0, 200, 80}));
}

TEST_F(LayerCategories, LayerImageOfAViewHasItsSizeTimesTheScaleAndShowsTheBorder) {
    // Placed away from its superview's corner: the image starts at the view's own.
    auto parent = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
    // The view is placed at (20,30) inside its parent, yet the image must start at the view's own
    // corner. Otherwise the expected line rects would be offset.
    auto view = std::make_shared<ui::View>(ui::Rect{20, 30, 100, 50});
    view->setBackgroundColor(ui::Color::white());
    parent->addSubview(view);
    ViewVTBorder::scy_setBorderStyle(view, VTBorderLayer::Top | VTBorderLayer::Bottom);
    ViewVTBorder::scy_setBorderInsets(view, {2, 3, 4, 5});

    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::Image>()> take;
        double scale;
    };
    // The one-argument call is expected to use scale 2, and the explicit call uses scale 4. The
    // image size stays 100×50 points in both; only the bitmap grows, to 200×100 and 400×200.
    const Case cases[] = {
        {"own size, main screen's scale",
         [&] { return LayerVTScreenshot::scy_takeScreenShot(view->layer()); }, 2},
        {"scale 4, not opaque",
         [&] {
             return LayerVTScreenshot::scy_takeScreenShot(view->layer(), {100, 50}, false, 4);
         },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = c.take();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (ui::Size{100, 50}));
        const auto bitmap = bitmapOf(image->surface(), c.scale);
        EXPECT_EQ(bitmap.width, 100 * c.scale);
        EXPECT_EQ(bitmap.height, 50 * c.scale);
        expectExactlyTheLines(bitmap, {{3, 1.5, 92, 1}, {3, 45.5, 92, 1}});
    }
    // A zero width yields no image at all.
    EXPECT_FALSE(LayerVTScreenshot::scy_takeScreenShot(view->layer(), {0, 50}, true, 2));
}

TEST_F(LayerCategories, LayerAccessorsReadAndChangeOnlyTheirPartOfTheFrame) {
    using namespace LayerVTCategory;
    // The rows start from {10,20,30,40}, so right reads 10 + 30 = 40 and bottom reads 20 + 40 =
    // 60. setRight(100) moves x to 100 − 30 = 70 and keeps the width; setBottom(100) moves y to
    // 60.
    const ui::Rect start{10, 20, 30, 40};
    struct Row {
        const char* name;
        std::function<std::vector<double>(const ui::Layer&)> get;
        std::vector<double> value;
        std::function<void(ui::Layer&)> set;
        ui::Rect afterSet;
    };
    const Row rows[] = {
        {"left",
         [](auto& l) { return std::vector{left(l)}; },
         {10},
         [](auto& l) { setLeft(l, 1); },
         {1, 20, 30, 40}},
        {"top",
         [](auto& l) { return std::vector{top(l)}; },
         {20},
         [](auto& l) { setTop(l, 2); },
         {10, 2, 30, 40}},
        {"right",
         [](auto& l) { return std::vector{right(l)}; },
         {40},
         [](auto& l) { setRight(l, 100); },
         {70, 20, 30, 40}},
        {"bottom",
         [](auto& l) { return std::vector{bottom(l)}; },
         {60},
         [](auto& l) { setBottom(l, 100); },
         {10, 60, 30, 40}},
        {"width",
         [](auto& l) { return std::vector{width(l)}; },
         {30},
         [](auto& l) { setWidth(l, 7); },
         {10, 20, 7, 40}},
        {"height",
         [](auto& l) { return std::vector{height(l)}; },
         {40},
         [](auto& l) { setHeight(l, 8); },
         {10, 20, 30, 8}},
        {"origin",
         [](auto& l) {
             return std::vector{origin(l).x, origin(l).y};
         },
         {10, 20},
         [](auto& l) {
             setOrigin(l, {5, 6});
         },
         {5, 6, 30, 40}},
        {"size",
         [](auto& l) {
             return std::vector{size(l).width, size(l).height};
         },
         {30, 40},
         [](auto& l) {
             setSize(l, {1, 2});
         },
         {10, 20, 1, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto freeLayer = ui::Layer::layer();
        ui::View view(start);
        // Each row runs on a free layer and on a view's layer, so the accessors must behave the
        // same on both.
        for (ui::Layer* layer : {freeLayer.get(), &view.layer()}) {
            layer->setFrame(start);
            EXPECT_EQ(row.get(*layer), row.value);
            row.set(*layer);
            EXPECT_EQ(layer->frame(), row.afterSet);
        }
        // A view's layer is the view's frame.
        EXPECT_EQ(view.frame(), row.afterSet);
    }
}

}  // namespace

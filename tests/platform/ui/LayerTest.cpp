/*
 * Checks Layer's sublayer tree rules, the way a view's layer mirrors the view's geometry and
 * background, and rendering into a GraphicsImageContext at a given scale. FilledLayer paints its
 * bounds in one colour and counts drawInContext calls, so the tests can see how often rendering
 * draws. Pixels are read back with the ImageTesting helpers from the cairo surface of the finished
 * image.
 */
#include "platform/ui/Layer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/Drawing.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "tests/platform/ui/ImageTesting.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

using uitest::alphaAt;
using uitest::pixelAt;
using uitest::pixelHeight;
using uitest::pixelWidth;

using LayerTest = test::EnvironmentTest;

using Layers = std::vector<std::shared_ptr<Layer>>;

// Fills its box with one colour and counts its drawings.
class FilledLayer : public Layer {
  public:
    explicit FilledLayer(Color color) : color_(color) {}
    // Paints from (0, 0) to the bounds' size in the layer's own coordinates, so the result depends
    // only on the bounds' size, not on the frame's origin.
    void drawInContext(cairo_t* cr) const override {
        ++drawings;
        setSourceColor(cr, color_);
        cairo_rectangle(cr, 0, 0, bounds().width, bounds().height);
        cairo_fill(cr);
    }
    // Mutable because drawInContext is const.
    mutable int drawings = 0;

  private:
    Color color_;
};

TEST_F(LayerTest, SublayersKeepTheirOrderMoveAsAWholeAndNeverContainThemselves) {
    auto parent = Layer::layer();
    auto other = Layer::layer();
    auto a = Layer::layer();
    auto b = Layer::layer();
    parent->addSublayer(a);
    parent->addSublayer(b);
    EXPECT_EQ(parent->sublayers(), (Layers{a, b}));
    EXPECT_EQ(a->superlayer(), parent);

    // Re-adding a present sublayer moves it to the end, turning {a, b} into {b, a}.
    parent->addSublayer(a);  // again: now on top
    EXPECT_EQ(parent->sublayers(), (Layers{b, a}));
    // Adding to another layer also takes a out of parent's list.
    other->addSublayer(a);
    EXPECT_EQ(parent->sublayers(), (Layers{b}));
    EXPECT_EQ(a->superlayer(), other);

    // Loops, and a view's own layer, are refused.
    a->addSublayer(a);
    // other already holds a, so making other a sublayer of a would form a loop; it is refused and
    // other keeps no superlayer.
    a->addSublayer(other);
    View view(Rect{0, 0, 10, 10});
    a->addSublayer(view.layer().shared_from_this());
    EXPECT_TRUE(a->sublayers().empty());
    EXPECT_EQ(other->superlayer(), nullptr);

    a->removeFromSuperlayer();
    EXPECT_TRUE(other->sublayers().empty());
    EXPECT_EQ(a->superlayer(), nullptr);

    // A sublayer kept elsewhere outlives its superlayer and forgets it.
    parent = nullptr;
    // b stays alive through the local, and once parent is released its superlayer reads null
    // instead of pointing at the freed layer.
    EXPECT_EQ(b->superlayer(), nullptr);
}

TEST_F(LayerTest, AViewsLayerHasTheViewsGeometryAndBackgroundWhileTheViewLives) {
    auto view = std::make_shared<View>(Rect{5, 6, 30, 40});
    Layer& layer = view->layer();
    EXPECT_EQ(layer.view(), view.get());
    EXPECT_EQ(layer.frame(), (Rect{5, 6, 30, 40}));
    // The layer's geometry setters reach the view, and the view's reach the layer, in both
    // directions.
    layer.setFrame({1, 2, 3, 4});
    EXPECT_EQ(view->frame(), (Rect{1, 2, 3, 4}));
    view->setBounds({7, 8, 3, 4});
    EXPECT_EQ(layer.bounds(), (Rect{7, 8, 3, 4}));
    layer.setBackgroundColor(Color::white());
    EXPECT_EQ(view->backgroundColor(), Color::white());

    auto kept = layer.shared_from_this();
    view = nullptr;
    // Once the view is gone, the kept layer reports no view and an empty frame.
    EXPECT_EQ(kept->view(), nullptr);
    EXPECT_EQ(kept->frame(), Rect{});
}

TEST_F(LayerTest, RendersIntoAnImageOfItsSizeTimesTheScale) {
    FilledLayer red(Color::rgb(255, 0, 0));
    red.setFrame({40, 50, 10, 5});
    // Needs display before rendering; both renders below draw anyway, and afterwards the flag is
    // expected to be cleared.
    red.setNeedsDisplay();
    struct Case {
        bool opaque;
        double scale;
        int pixelWidth, pixelHeight;
        double outsideAlpha;
    };
    // Scale 0 is the main screen's, 2.
    for (const Case& c : {Case{true, 3, 60, 30, 1}, Case{false, 0, 40, 20, 0}}) {
        SCOPED_TRACE(c.opaque ? "opaque" : "clear");
        GraphicsImageContext context({20, 10}, c.opaque, c.scale);
        ASSERT_TRUE(context.context());
        red.renderInContext(context.context());
        auto image = context.image();
        ASSERT_TRUE(image);
        EXPECT_EQ(pixelWidth(*image), c.pixelWidth);
        EXPECT_EQ(pixelHeight(*image), c.pixelHeight);
        EXPECT_EQ(image->size(), (Size{20, 10}));
        // From the layer's own corner, whatever its frame's origin.
        EXPECT_EQ(pixelAt(*image, 1, 1), Color::rgb(255, 0, 0));
        // At scale 3 the layer covers only 30×15 of the 60×30 pixels, so the last column and row
        // lie outside it.
        const int outside = c.pixelWidth - 1;
        EXPECT_EQ(alphaAt(*image, outside, c.pixelHeight - 1), c.outsideAlpha);
        if (c.opaque) {
            EXPECT_EQ(pixelAt(*image, outside, c.pixelHeight - 1), Color::black());
        }
    }
    // One drawing per render, two renders.
    EXPECT_EQ(red.drawings, 2);
    EXPECT_FALSE(red.needsDisplay());

    // A size that gives no bitmap gives no image.
    for (Size size : {Size{0, 10}, Size{-1, -1}, Size{5000, 10}, Size{1e300, 1e300}}) {
        GraphicsImageContext context(size, false, 1);
        EXPECT_EQ(context.context(), nullptr) << size.width;
        EXPECT_EQ(context.image(), nullptr) << size.width;
    }
}

// The white view holds a green subview over x 0–10 and a blue sublayer over x 5–15. Pixel 2 is
// green, pixel 7 is blue because the sublayer is drawn over the subview, and pixel 17 shows the
// white background.
TEST_F(LayerTest, AViewsLayerRendersTheViewWithItsSubviewsAndSublayers) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto view = std::make_shared<View>(Rect{30, 40, 20, 10});
    parent->addSubview(view);
    view->setBackgroundColor(Color::white());
    auto green = std::make_shared<View>(Rect{0, 0, 10, 10});
    green->setBackgroundColor(Color::rgb(0, 255, 0));
    view->addSubview(green);
    auto blue = std::make_shared<FilledLayer>(Color::rgb(0, 0, 255));
    blue->setFrame({5, 0, 10, 10});
    view->layer().addSublayer(blue);

    GraphicsImageContext context({20, 10}, true, 1);
    view->layer().renderInContext(context.context());
    auto image = context.image();
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelAt(*image, 2, 5), Color::rgb(0, 255, 0));
    EXPECT_EQ(pixelAt(*image, 7, 5), Color::rgb(0, 0, 255));  // the sublayer is above
    EXPECT_EQ(pixelAt(*image, 17, 5), Color::white());
}

}  // namespace
}  // namespace ui

// Frame accessors, the dimmed back view and the watermark.

#include <gtest/gtest.h>

#include "app/frame/ViewVTBackView.h"
#include "app/frame/ViewVTCategory.h"
#include "app/frame/ViewVTWatermark.h"
#include "platform/core/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ViewCategories = test::EnvironmentTest;

// Each case starts from a fresh view at (10, 20, 30, 40) so changes never accumulate; for example
// setRight(100) moves x to 100 − 30 = 70, setRightBottom({50, 50}) gives (20, 10), and
// setCenterY(0) gives y = 0 − 40/2 = −20, each keeping the size unless the setter names it.
TEST_F(ViewCategories, SettersChangeOnlyWhatTheyName) {
    using namespace ViewVTCategory;
    struct Case {
        const char* name;
        void (*change)(ui::View&);
        ui::Rect expected;
    };
    const Case cases[] = {
        {"right", [](ui::View& v) { setRight(v, 100); }, {70, 20, 30, 40}},
        {"bottom", [](ui::View& v) { setBottom(v, 100); }, {10, 60, 30, 40}},
        {"left top", [](ui::View& v) { setLeftTop(v, {5, 6}); }, {5, 6, 30, 40}},
        {"right bottom", [](ui::View& v) { setRightBottom(v, {50, 50}); }, {20, 10, 30, 40}},
        {"centre y", [](ui::View& v) { setCenterY(v, 0); }, {10, -20, 30, 40}},
        {"centre x", [](ui::View& v) { setCenterX(v, 0); }, {-15, 20, 30, 40}},
        {"size", [](ui::View& v) { setSize(v, {1, 2}); }, {10, 20, 1, 2}},
        {"width", [](ui::View& v) { setWidth(v, 7); }, {10, 20, 7, 40}},
    };
    for (const auto& c : cases) {
        ui::View view(ui::Rect{10, 20, 30, 40});
        c.change(view);
        EXPECT_EQ(view.frame(), c.expected) << c.name;
    }
    ui::View view(ui::Rect{10, 20, 30, 40});
    // The getters add size to origin: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(right(view), 40);
    EXPECT_EQ(bottom(view), 60);
    EXPECT_EQ(rightBottom(view), (ui::Point{40, 60}));
}

TEST_F(ViewCategories, BackViewDimsUnderTheViewAndStaysAttachedAfterHiding) {
    auto receiver = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
    auto first = std::make_shared<ui::View>();
    auto second = std::make_shared<ui::View>();
    int taps = 0;
    // showViewWithBackView dims with a black backdrop at alpha 0.4, while showView below keeps
    // alpha 1 and puts the 0.6 into a grey colour.
    ViewVTBackView::showViewWithBackView(receiver, first, 0.4, [&taps](auto&) { ++taps; });
    auto firstBack = ViewVTBackView::backView(receiver);
    ASSERT_TRUE(firstBack);
    EXPECT_EQ(firstBack->alpha(), 0.4);
    EXPECT_EQ(firstBack->backgroundColor(), ui::Color::black());
    EXPECT_EQ(firstBack->frame(), receiver->bounds());

    ViewVTBackView::showView(receiver, second, 0.6, [](auto&) {});
    auto secondBack = ViewVTBackView::backView(receiver);
    EXPECT_EQ(secondBack->alpha(), 1);
    EXPECT_EQ(secondBack->backgroundColor(), ui::Color::gray(0, 0.6));
    // Each call adds its backdrop and then its view, so every view sits above its own backdrop,
    // and backView answers the latest backdrop.
    EXPECT_EQ(receiver->subviews(),
              (std::vector<std::shared_ptr<ui::View>>{firstBack, first, secondBack, second}));

    ASSERT_FALSE(firstBack->gestureRecognizers().empty());
    firstBack->gestureRecognizers().front()->fire();
    EXPECT_EQ(taps, 1);

    bool done = false;
    // The view leaves only once the 0.25-second animation has run, which also removes its
    // backdrop; backView still answers that removed backdrop.
    ViewVTBackView::hideView(receiver, second, nullptr, 0.25, [&done](bool) { done = true; });
    EXPECT_TRUE(second->superview());
    ns::RunLoop::main().advance(0.25);
    EXPECT_TRUE(done);
    EXPECT_EQ(receiver->subviews(), (std::vector<std::shared_ptr<ui::View>>{firstBack, first}));
    EXPECT_EQ(ViewVTBackView::backView(receiver), secondBack);
}

// A hide before any show does nothing, and the lookup then yields null.
TEST_F(ViewCategories, WatermarkKeepsItsFirstImageAndFades) {
    auto receiver = std::make_shared<ui::View>(ui::Rect{0, 0, 300, 400});
    ViewVTWatermark::hideWatermark(receiver, true);  // never shown: nothing
    EXPECT_FALSE(ViewVTWatermark::watermark(receiver, std::nullopt));

    ViewVTWatermark::showDefaultWatermark(receiver, true, nullptr);
    auto mark = ViewVTWatermark::watermark(receiver, std::string("other"));
    ASSERT_TRUE(mark);
    ASSERT_TRUE(mark->image());
    EXPECT_EQ(mark->image()->name(), "nonedata");
    // The default watermark is centred in the 300 × 400 receiver and, with the flag true, takes no
    // touches and has no recognizers.
    EXPECT_EQ(mark->center(), (ui::Point{150, 200}));
    EXPECT_FALSE(mark->isUserInteractionEnabled());
    EXPECT_TRUE(mark->gestureRecognizers().empty());
    EXPECT_EQ(mark->alpha(), 1);

    ViewVTWatermark::showWatermark(receiver, std::string("other"), true, [](auto&) {});
    // A second show with a different image adds no new view.
    EXPECT_EQ(receiver->subviews().size(), 1u);

    ViewVTWatermark::hideWatermark(receiver, true);
    EXPECT_TRUE(mark->superview());
    ns::RunLoop::main().advance(0.25);
    EXPECT_FALSE(mark->superview());

    // With false the same view returns with its first image and one tap recognizer; a hide with
    // false removes it at once, recognizer included.
    ViewVTWatermark::showWatermark(receiver, std::string("other"), false, [](auto&) {});
    EXPECT_EQ(mark->superview().get(), receiver.get());
    EXPECT_EQ(mark->image()->name(), "nonedata");
    EXPECT_TRUE(mark->isUserInteractionEnabled());
    EXPECT_EQ(mark->gestureRecognizers().size(), 1u);
    ViewVTWatermark::hideWatermark(receiver, false);
    EXPECT_FALSE(mark->superview());
    EXPECT_TRUE(mark->gestureRecognizers().empty());
}

}  // namespace

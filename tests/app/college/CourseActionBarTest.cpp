// The course action bar: two halves, like and cache, that take taps and do nothing with them.

#include <gtest/gtest.h>

#include "app/college/CollegeDetailView.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/Window.h"
#include "tests/app/college/CollegeTestSupport.h"

namespace collegetest {
namespace {

// Puts the bar, 49 points tall, at y 300 across a 375-point window, so every expected frame below
// is in window coordinates.
class CourseActionBar : public CollegeTest {
  protected:
    void SetUp() override {
        CollegeTest::SetUp();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        bar = std::make_shared<CollegeDetailView>(ui::Rect{0, 300, 375, 49});
        window->addSubview(bar);
        // Lays out before any test reads a frame, so the frames compared are the bar's final ones.
        window->layoutIfNeeded();
    }
    ui::Rect onScreen(const std::shared_ptr<ui::View>& view) const {
        return view->convertRectToView(view->bounds(), nullptr);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<CollegeDetailView> bar;
};

TEST_F(CourseActionBar, HalvesOnA375PointScreen) {
    auto lines = std::vector<std::shared_ptr<ui::Label>>{};
    for (const auto& view : bar->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) lines.push_back(label);
    // The two labels found among the bar's direct subviews are taken in subview order: the first
    // is the divider, the second the hairline.
    ASSERT_EQ(lines.size(), 2u) << "the divider and the hairline";
    struct Expected {
        const char* name;
        std::shared_ptr<ui::View> view;
        ui::Rect frame;
    };
    // The halves are 186.5 wide and the cache half starts at 188.5, so 188.5 + 186.5 = 375; the
    // 0.5-wide divider at 187.25 is centred on 187.5, and the hairline at 348 ends at 348.5,
    // inside the bar's 349. Each icon and word sits at the same offset, 66.5 and 96.5, from its
    // half's left edge.
    const Expected expected[] = {
        {"like half", bar->thumbsUpBtn(), {0, 300, 186.5, 49}},
        {"like icon", bar->thumbsUpImage(), {66.5, 314.5, 19.5, 20}},
        {"like word", bar->thumbsUpLabel(), {96.5, 315.25, 40, 18.5}},
        {"cache half", bar->cacheBtn(), {188.5, 300, 186.5, 49}},
        {"cache icon", bar->cacheIMage(), {188.5 + 66.5, 314.25, 20, 20.5}},
        {"cache word", bar->cacheLabel(), {188.5 + 96.5, 315.25, 40, 18.5}},
        {"divider", lines[0], {187.25, 309.5, 0.5, 30}},
        {"hairline", lines[1], {0, 348, 375, 0.5}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const ui::Rect frame = onScreen(e.view);
        // The tolerance of 1e-6 absorbs rounding of half and quarter points.
        EXPECT_NEAR(frame.x, e.frame.x, 1e-6);
        EXPECT_NEAR(frame.y, e.frame.y, 1e-6);
        EXPECT_NEAR(frame.width, e.frame.width, 1e-6);
        EXPECT_NEAR(frame.height, e.frame.height, 1e-6);
    }
    EXPECT_EQ(bar->thumbsUpLabel()->text(), "点赞");
    EXPECT_EQ(bar->cacheLabel()->text(), "缓存");
}

TEST_F(CourseActionBar, TapsOnEitherHalfChangeNothing) {
    const std::shared_ptr<ui::View> targets[] = {bar->thumbsUpBtn(), bar->thumbsUpImage(),
                                                 bar->thumbsUpLabel(), bar->cacheBtn(),
                                                 bar->cacheIMage(), bar->cacheLabel()};
    for (const auto& target : targets) {
        const ui::Rect frame = onScreen(target);
        // The tap lands on the centre of each target's frame.
        const auto result = window->sendTap(frame.center());
        // The half takes the tap, as a button does, and has nothing to do with it.
        auto half = std::dynamic_pointer_cast<ui::Button>(result.receiver);
        // An icon or word must pass the tap up to its half.
        ASSERT_TRUE(half == bar->thumbsUpBtn() || half == bar->cacheBtn());
        EXPECT_FALSE(half->hasActionsForControlEvent(ui::ControlEvent::TouchUpInside));
        EXPECT_EQ(onScreen(target), frame);
        // Four direct subviews: the two halves and the two lines, so the icons and words live
        // inside the halves.
        EXPECT_EQ(bar->subviews().size(), 4u);
    }
}

}  // namespace
}  // namespace collegetest

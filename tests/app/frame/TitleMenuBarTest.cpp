// The title menu bar over paged screens.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame/TopScrollBarView.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Screen width, used both for the bar's frame and for the expected geometry.
constexpr double W = 375;

class TitleMenuBar : public test::EnvironmentTest {
  protected:
    // Titles the pages "标题0", "标题1" and so on, each with a fresh view controller, in a bar at y 64
    // and 603 tall; each call replaces bar and window.
    std::shared_ptr<TopScrollBarView> make(size_t pages, long style, double space = 20) {
        std::vector<TopScrollBarView::Page> list;
        for (size_t i = 0; i < pages; ++i) {
            list.emplace_back("标题" + std::to_string(i), std::make_shared<ui::ViewController>());
        }
        bar = TopScrollBarView::initWithFrame({0, 64, W, 603}, list, style, 14, space);
        window = std::make_shared<ui::Window>();
        window->addSubview(bar);
        window->makeKeyAndVisible();
        return bar;
    }
    // Selection shows as the button's Normal title colour being the selected colour, so this
    // yields one flag per button in order.
    std::vector<bool> selectedTitles() const {
        std::vector<bool> selected;
        for (const auto& button : bar->buttonsArray()) {
            selected.push_back(button->titleColorForState(ui::ControlState::Normal) ==
                               bar->btnSelectedColor());
        }
        return selected;
    }

    std::shared_ptr<TopScrollBarView> bar;
    std::shared_ptr<ui::Window> window;
};

// With 5 pages each title is 375/5 = 75 wide, with half the 20-point space (10) before the first,
// so the second starts at 10 + 75 + 20 = 105. The strip's content is 375 + 5 × 20 = 475 wide,
// allowing 100 points of scrolling. The page area starts 35 below the bar's top and is 667 − 94 =
// 573 tall, each page placed one screen width apart. The 40-wide slider is centred under title 0:
// 47.5 − 20 = 27.5.
TEST_F(TitleMenuBar, BuildsEqualTitlesOverOnePagePerScreen) {
    make(5, 2);
    ASSERT_EQ(bar->buttonsArray().size(), 5u);
    EXPECT_DOUBLE_EQ(bar->btnWidth(), W / 5);
    EXPECT_EQ(bar->buttonsArray()[0]->frame(), (ui::Rect{10, 5, 75, 24}));
    EXPECT_DOUBLE_EQ(bar->buttonsArray()[1]->frame().x, 10 + 75 + 20);
    EXPECT_EQ(bar->mainScrollView()->contentSize(), (ui::Size{W + 5 * 20, 0}));
    EXPECT_EQ(bar->vcScrollView()->frame(), (ui::Rect{0, 35, W, 667 - 94}));
    EXPECT_EQ(bar->vcScrollView()->contentSize(), (ui::Size{W * 5, 0}));
    EXPECT_EQ(bar->vcsArray()[3].second->view()->frame(), (ui::Rect{3 * W, 0, W, 667 - 94}));
    ASSERT_TRUE(bar->btnSliderView());
    EXPECT_EQ(bar->btnSliderView()->frame(), (ui::Rect{37.5 - 10, 28, 40, 2}));
    EXPECT_EQ(selectedTitles(), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(TitleMenuBar, TitleTapPagesAndTheSliderAndStripFollow) {
    make(5, 2);
    // x = 4 × 95 + 10 + 30 − 100 = 320 and y = 79, 15 points into the bar.
    ASSERT_TRUE(window->sendTap({4 * 95 + 10 + 30 - 100, 64 + 15}).receiver);
    // The strip is at 0: the tap at x 320 lands on title 3 (x 295 .. 370).
    EXPECT_EQ(selectedTitles(), (std::vector<bool>{false, false, false, true, false}));
    EXPECT_DOUBLE_EQ(bar->vcScrollView()->contentOffset().x, 3 * W);
    // 312 is title 3's left edge, 3.5 × 20 + 3 × 75 = 295, plus 17.
    EXPECT_DOUBLE_EQ(bar->btnSliderView()->frame().x, 3.5 * 20 + 3 * 75 + 17);
    // Title 3's centre 332.5 less half the screen, within the strip's 100 points of scrolling.
    EXPECT_DOUBLE_EQ(bar->mainScrollView()->contentOffset().x, 100);
}

TEST_F(TitleMenuBar, SettledSwipeSelectsItsTitleAndTheStripStaysInRange) {
    make(5, 2);
    struct Case {
        double drag;
        size_t selected;
        double stripOffset;
    };
    // A paging drag turns one page at a time: four fifths of a page, and the page settles into
    // place; the titles follow once it has.
    const double step = W * 0.8;
    // Strip offsets follow the centred title clamped to 0 .. 100: title 1's centre 142.5 − 187.5
    // gives 0, title 2's 237.5 − 187.5 gives 50, and titles 3 and 4 clamp at 100. The fifth drag,
    // past the last page, leaves title 4 selected.
    const Case cases[] = {{-step, 1, 0},   {-step, 2, 50}, {-step, 3, 100}, {-step, 4, 100},
                          {-step, 4, 100}, {step, 3, 100}, {step, 2, 50},   {step, 1, 0}};
    for (const auto& c : cases) {
        bar->vcScrollView()->userDrag(c.drag, 0);
        // Runs the run loop through a full deceleration so the page has settled before the titles
        // are read.
        ns::RunLoop::main().advance(ui::ScrollView::decelerationDuration());
        auto selected = selectedTitles();
        EXPECT_TRUE(selected[c.selected]) << c.selected;
        EXPECT_DOUBLE_EQ(bar->mainScrollView()->contentOffset().x, c.stripOffset) << c.selected;
    }
}

TEST_F(TitleMenuBar, StylesAndColours) {
    // With no pages there are no buttons, no slider and zero content widths in both scroll views.
    make(0, 2);
    EXPECT_TRUE(bar->buttonsArray().empty());
    EXPECT_FALSE(bar->btnSliderView());
    EXPECT_EQ(bar->mainScrollView()->contentSize().width, 0);
    EXPECT_EQ(bar->vcScrollView()->contentSize().width, 0);

    make(3, 7);
    EXPECT_FALSE(bar->btnSliderView());
    // Called on a bar whose style built no slider.
    bar->setSliderColor(ui::Color::rgb(255, 0, 0));

    make(3, 1);
    ASSERT_TRUE(bar->btnSliderView());
    EXPECT_EQ(bar->btnSliderView()->frame(), bar->buttonsArray()[0]->frame());
    // In style 1 the slider is a rounded box with the first title's frame rather than a thin line.
    EXPECT_EQ(bar->btnSliderView()->layer().cornerRadius(), 10);
    // The slider lies beneath the titles.
    EXPECT_EQ(bar->mainScrollView()->subviews().front(), bar->btnSliderView());

    // After a click on title 2, these checks pin what each colour setter changes: title 0 shows
    // the selected colour and title 2 the normal one.
    bar->buttonClick(bar->buttonsArray()[2]);
    const auto red = ui::Color::rgb(255, 0, 0);
    bar->setBtnSelectedColor(red);
    EXPECT_EQ(bar->buttonsArray()[0]->titleColorForState(ui::ControlState::Normal), red);
    const auto blue = ui::Color::rgb(0, 0, 255);
    bar->setBtnNormalColor(blue);
    EXPECT_EQ(bar->buttonsArray()[0]->titleColorForState(ui::ControlState::Normal), red);
    EXPECT_EQ(bar->buttonsArray()[2]->titleColorForState(ui::ControlState::Normal), blue);
}

}  // namespace

/*
 * Drives a TabBarController over three NavigationController tabs whose roots are Recorder
 * controllers, so the callback log, loading state and view tree show what each tab switch, tap and
 * push did. It covers lazy loading of tab roots, selection by tapping, per-stack-level hiding of
 * the tab bar, item titles and images in the shared appearance colours, and replacing the
 * controller list. The fixture builds the tabs without a window. Each test places them in one with
 * visibleWindow before the events it checks.
 */
#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "tests/platform/ui/ControllerTestSupport.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Builds a blank 24 × 24 ARGB32 image under the given name; the tests compare these images only by
// identity and rendering mode, never by pixels.
std::shared_ptr<ui::Image> solidImage(const std::string& name) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 24);
    auto image = ui::Image::fromSurface(surface, name);
    cairo_surface_destroy(surface);
    return image;
}

class Tabs : public uitest::ControllerTest {
  protected:
    // The titles go on each navigation stack's own tab item, and the button titles T0…T2 checked
    // later come from these.
    void SetUp() override {
        std::vector<std::shared_ptr<ui::ViewController>> stacks;
        for (const char* name : {"T0", "T1", "T2"}) {
            auto root = recorder(name);
            roots.push_back(root);
            auto stack = ui::NavigationController::initWithRootViewController(root);
            stack->tabBarItem().setTitle(name);
            stacks.push_back(stack);
        }
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers(stacks);
    }

    // The cast holds only while the entry at index is one of the NavigationControllers built in
    // SetUp; after setViewControllers with other controllers it may not be.
    std::shared_ptr<ui::NavigationController> stack(size_t index) {
        return std::static_pointer_cast<ui::NavigationController>(tabs->viewControllers()[index]);
    }

    std::vector<std::shared_ptr<uitest::Recorder>> roots;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(Tabs, ATabRootLoadsOnlyWhenItsTabIsFirstShown) {
    auto window = visibleWindow(tabs);
    // Showing the window loads only the first tab's root; the other two stay unloaded.
    EXPECT_THAT(takeLog(), ElementsAre("T0.didLoad", "T0.willAppear", "T0.didAppear"));
    EXPECT_FALSE(roots[1]->isViewLoaded());
    EXPECT_FALSE(roots[2]->isViewLoaded());

    tabs->setSelectedIndex(1);

    // The new tab's root loads before any disappearance callback, and the will and did pairs of
    // the two tabs interleave.
    EXPECT_THAT(takeLog(), ElementsAre("T1.didLoad", "T0.willDisappear", "T1.willAppear",
                                       "T0.didDisappear", "T1.didAppear"));
    EXPECT_EQ(tabs->selectedViewController(), stack(1));
    EXPECT_FALSE(roots[2]->isViewLoaded());
    // The selected child's view comes first, so the tab bar, added after it, is drawn above it.
    EXPECT_THAT(tabs->view()->subviews(), ElementsAre(stack(1)->view(), tabs->tabBar()));
    // The child fills the 375 × 667 screen and the 49-point bar overlays its bottom: 667 − 49 =
    // 618.
    EXPECT_EQ(stack(1)->view()->frame(), (ui::Rect{0, 0, 375, 667}));
    EXPECT_EQ(tabs->tabBar()->frame(), (ui::Rect{0, 618, 375, 49}));
    EXPECT_EQ(tabs->tabBar()->backgroundColor(), ui::Color::white());
    EXPECT_EQ(roots[1]->tabBarController(), tabs);
}

TEST_F(Tabs, TappingATabItemSelectsItsTab) {
    auto window = visibleWindow(tabs);

    // tapOn sends a touch through hit testing; the receiver check proves that the touch reached
    // the button and not a view under it.
    auto result = tapOn(tabs->tabBar()->buttons()[2]);

    EXPECT_EQ(result.receiver, tabs->tabBar()->buttons()[2]);
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_TRUE(tabs->tabBar()->buttons()[2]->isSelected());
    EXPECT_FALSE(tabs->tabBar()->buttons()[0]->isSelected());
    EXPECT_TRUE(roots[2]->isViewLoaded());
}

TEST_F(Tabs, EachStackLevelRemembersWhetherTheTabBarWasHidden) {
    auto window = visibleWindow(tabs);
    auto navigation = stack(0);
    auto root = roots[0];
    struct Step {
        const char* what;
        std::function<void()> run;
        bool hidden;
    };
    // This controller carries its own flag, so pushing it hides the bar whatever the screen below
    // does, and popping it returns to C with the bar shown.
    std::shared_ptr<ui::ViewController> flagged = recorder("D");
    flagged->setHidesBottomBarWhenPushed(true);
    const std::vector<Step> steps{
        {"set YES, push, set NO",
         [&] {
             // The root's flag counts at the moment A is pushed; clearing it afterwards does not
             // bring the bar back. B, pushed above A with no flag of its own, keeps the bar hidden
             // as well.
             root->setHidesBottomBarWhenPushed(true);
             navigation->pushViewController(recorder("A"), true);
             root->setHidesBottomBarWhenPushed(false);
         },
         true},
        {"push on a screen without the bar",
         [&] { navigation->pushViewController(recorder("B"), true); }, true},
        {"pop back to the first pushed", [&] { navigation->popViewControllerAnimated(true); },
         true},
        {"pop back to the root", [&] { navigation->popViewControllerAnimated(true); }, false},
        {"push without any flag", [&] { navigation->pushViewController(recorder("C"), true); },
         false},
        {"push a screen with its own flag", [&] { navigation->pushViewController(flagged, true); },
         true},
        {"pop the flagged screen", [&] { navigation->popViewControllerAnimated(true); }, false},
        {"pop to the root", [&] { navigation->popToRootViewControllerAnimated(true); }, false},
    };
    // All steps share navigation and root, so each step starts from the stack the previous one
    // left; hidden is the bar's state after the step.
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(tabs->tabBar()->isHidden(), step.hidden) << step.what;
    }
}

TEST_F(Tabs, SwitchingTabsShowsTheBarAsTheSelectedStackLeftIt) {
    auto window = visibleWindow(tabs);
    // The same set, push and clear sequence as the first step of the test above, here without
    // animation, so stack 0's top screen hides the bar.
    roots[0]->setHidesBottomBarWhenPushed(true);
    stack(0)->pushViewController(recorder("A"), false);
    roots[0]->setHidesBottomBarWhenPushed(false);
    ASSERT_TRUE(tabs->tabBar()->isHidden());

    // The bar follows the selected stack, and tab 1 is at its root.
    tabs->setSelectedIndex(1);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // A pop on a stack that is not shown does not touch the bar.
    stack(0)->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // Stack 0 is now back at its root, so selecting it shows the bar.
    tabs->setSelectedIndex(0);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(Tabs, AScreenMayStillHideTheBarWhileItIsAboutToAppear) {
    auto window = visibleWindow(tabs);
    auto pushed = recorder("A");
    // The callback runs while A is about to appear; the bar must stay hidden afterwards, so the
    // push must not undo a change made here.
    pushed->onWillAppear = [&] { pushed->tabBarController()->tabBar()->setHidden(true); };
    stack(0)->pushViewController(pushed, false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // The lambda refers to the local pushed by reference, so it is cleared before that local goes
    // out of scope.
    pushed->onWillAppear = nullptr;
}

TEST_F(Tabs, ItemsShowTheControllersTabItemsInTheSharedTitleColours) {
    const ui::Color theme = ui::Color::rgb(80, 140, 238);
    ui::TabBarItem::appearance().setTitleTextColor(ui::Color::black(), ui::ControlState::Normal);
    ui::TabBarItem::appearance().setTitleTextColor(theme, ui::ControlState::Selected);
    auto plain =
        solidImage("home")->imageWithRenderingMode(ui::Image::RenderingMode::AlwaysOriginal);
    auto selected = solidImage("home_selected");
    stack(0)->tabBarItem().setImage(plain);
    stack(0)->tabBarItem().setSelectedImage(selected);
    stack(1)->tabBarItem().setImage(plain);
    // The items change after setViewControllers, so the buttons are refreshed from them before the
    // window shows.
    tabs->refreshTabBarItems();
    auto window = visibleWindow(tabs);

    const auto& buttons = tabs->tabBar()->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->titleLabel()->text(), "T0");
    // Tab 0 is selected, so its button uses the Selected colour and the selected image.
    EXPECT_EQ(buttons[0]->titleLabel()->textColor(), theme);
    EXPECT_EQ(buttons[0]->imageView()->image(), selected);
    EXPECT_EQ(buttons[1]->titleLabel()->textColor(), ui::Color::black());
    EXPECT_EQ(buttons[1]->imageView()->image(), plain);
    // The image keeps the AlwaysOriginal mode that was set on it.
    EXPECT_EQ(buttons[1]->imageView()->image()->renderingMode(),
              ui::Image::RenderingMode::AlwaysOriginal);

    // Selecting tab 1 swaps the states of both buttons, and button 0 falls back to its plain
    // image.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(buttons[0]->imageView()->image(), plain);
    EXPECT_EQ(buttons[0]->titleLabel()->textColor(), ui::Color::black());
    EXPECT_EQ(buttons[1]->titleLabel()->textColor(), theme);
    EXPECT_EQ(buttons[1]->imageView()->image(), plain) << "no selected image: the plain one";
}

TEST_F(Tabs, ReplacingTheControllersKeepsTheSelectedOneWhenItStays) {
    auto window = visibleWindow(tabs);
    tabs->setSelectedIndex(2);
    auto kept = stack(2);
    auto dropped = stack(0);
    auto added = recorder("N");
    takeLog();

    // kept moves from index 2 to 0, and the selection follows it to index 0. No callbacks fire
    // because the shown controller does not change. dropped is detached, and added is a plain
    // recorder, so stack(1) must not be used from here on.
    tabs->setViewControllers({kept, added});

    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->selectedViewController(), kept);
    EXPECT_THAT(takeLog(), IsEmpty());
    EXPECT_EQ(tabs->tabBar()->buttons().size(), 2u);
    EXPECT_EQ(dropped->parentViewController(), nullptr);
    EXPECT_EQ(kept->parentViewController(), tabs);
}

}  // namespace

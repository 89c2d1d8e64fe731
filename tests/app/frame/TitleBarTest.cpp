// The title bar and the base screens that lay it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/frame/BaseHeaderViewController.h"
#include "app/frame/RootViewController.h"
#include "app/frame/Theme.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A page whose title bar is built in viewDidLoad, after the base class's own viewDidLoad; the
// tests reach that bar through headView().
class TitledPage : public BaseHeaderViewController {
  public:
    void viewDidLoad() override {
        BaseHeaderViewController::viewDidLoad();
        setCreateUIWithTitle("消息");
    }
};

class PageWithItsOwnBack : public TitledPage {
  public:
    // Only counts the call, so the back-button test can show that a tap reached this override and
    // did not pop the page.
    void backVC() override { ++backs; }
    int backs = 0;
};

// A window on a screen of the given size, its root a tab root in a navigation stack.
class TitleBarScreen : public test::EnvironmentTest {
  protected:
    // Sets the main screen's bounds before the window and stack are built, so layout reads the new
    // size; each call replaces both window and navigation.
    void show(ui::Size screen) {
        ui::Screen::main().setBounds({0, 0, screen.width, screen.height});
        window = std::make_shared<ui::Window>();
        navigation = ui::NavigationController::initWithRootViewController(
            std::make_shared<RootViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    // Converts the frame from its superview's coordinates into the window's (a null target view),
    // so every expected rect is absolute; the view must have a superview.
    static ui::Rect inWindow(const ui::View& view) {
        return view.superview()->convertRectToView(view.frame(), nullptr);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

// A tolerance of 0.01 is needed because the narrow-screen values are scaled fractions such as
// 85.3333.
void expectRect(const ui::Rect& actual, const ui::Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01);
    EXPECT_NEAR(actual.y, expected.y, 0.01);
    EXPECT_NEAR(actual.width, expected.width, 0.01);
    EXPECT_NEAR(actual.height, expected.height, 0.01);
}

// One screen size with the expected title font size and the title, left button, back icon and
// right button rects, all in window coordinates.
struct ScreenCase {
    const char* name;
    ui::Size screen;
    double titleFont;
    ui::Rect title, leftButton, backImage, rightBtn;

    // Makes gtest print only the case name in failure output.
    friend void PrintTo(const ScreenCase& param, std::ostream* out) { *out << param.name; }
};

class TitleBarFrames : public TitleBarScreen, public testing::WithParamInterface<ScreenCase> {};

// On the narrow screen, widths and x offsets equal the design values times 320/375 (100 → 85.3333,
// font 17 → 14.5067) and heights equal them times 568/667 (30 → 25.5472). Each control's vertical
// centre stays at 37 (22 + 30/2 = 24.2264 + 25.5472/2). The title stays 200 × 20, centred: (375 −
// 200)/2 = 87.5 and (320 − 200)/2 = 60. The right button keeps an unscaled 11-point margin: 375 −
// 45 − 11 = 319 and 320 − 38.4 − 11 = 270.6.
TEST_P(TitleBarFrames, ScaleTheButtonsButNotTheTitleBoxOrTheMargin) {
    const auto& param = GetParam();
    show(param.screen);
    auto page = std::make_shared<TitledPage>();
    navigation->pushViewController(page, true);
    // Forces layout so the frames below are final.
    window->layoutIfNeeded();

    auto bar = page->headView();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview(), page->view());
    EXPECT_EQ(page->view()->backgroundColor(), ui::Color::rgb(248, 248, 248));
    EXPECT_EQ(bar->backgroundColor(), ThemeBlue());
    expectRect(inWindow(*bar), {0, 0, param.screen.width, 64});

    // The title label is expected to be the bar's first subview; if the order changes, the cast
    // yields null and the ASSERT stops the test.
    auto title = std::dynamic_pointer_cast<ui::Label>(bar->subviews().at(0));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "消息");
    EXPECT_EQ(title->textColor(), ui::Color::white());
    EXPECT_EQ(title->textAlignment(), text::Alignment::Center);
    EXPECT_NEAR(title->font().pointSize, param.titleFont, 0.01);
    expectRect(inWindow(*title), param.title);

    expectRect(inWindow(*bar->leftButton()), param.leftButton);
    expectRect(inWindow(*bar->backImage()), param.backImage);
    expectRect(inWindow(*bar->rightBtn()), param.rightBtn);
    ASSERT_TRUE(bar->backImage()->image());
    EXPECT_EQ(bar->backImage()->image()->name(), "icon_return");
    EXPECT_EQ(bar->rightBtn()->currentTitle(), "");
}

// The name lambda makes each instance carry its case name, such as
// Screens/TitleBarFrames.Narrow320x568.
INSTANTIATE_TEST_SUITE_P(Screens, TitleBarFrames,
                         testing::Values(ScreenCase{"Design375x667",
                                                    {375, 667},
                                                    17,
                                                    {87.5, 27, 200, 20},
                                                    {0, 22, 100, 30},
                                                    {23.5, 29, 9, 16},
                                                    {319, 26, 45, 22}},
                                         ScreenCase{"Narrow320x568",
                                                    {320, 568},
                                                    14.5067,
                                                    {60, 27, 200, 20},
                                                    {0, 24.2264, 85.3333, 25.5472},
                                                    {20.0533, 30.1874, 7.68, 13.6252},
                                                    {270.6, 27.6327, 38.4, 18.7346}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleBarScreen, ALongTitleIsCutInsideItsBoxAndTheBarDoesNotGrow) {
    show({375, 667});
    // The bar is built on its own with this frame and title, with no page around it.
    auto bar = HeaderView::initViewWithFrame({0, 0, 375, 64},
                                             "这是一个远远超过两百点宽度的标题栏文字内容示例");
    window->rootViewController()->view()->addSubview(bar);
    window->layoutIfNeeded();

    auto title = std::dynamic_pointer_cast<ui::Label>(bar->subviews().at(0));
    ASSERT_TRUE(title);
    // An intrinsic width over 200 proves the text alone would overflow the box, so the unchanged
    // frames below show it was cut rather than grown.
    EXPECT_GT(title->intrinsicContentSize().width, 200);
    expectRect(inWindow(*title), {87.5, 27, 200, 20});
    expectRect(inWindow(*bar), {0, 0, 375, 64});
    // One line, cut to the box.
    const auto drawn = text::measure(title->paragraph(200));
    EXPECT_LE(drawn.width, 200);
    EXPECT_LE(drawn.height, text::lineHeight(title->paragraph(200).font) + 0.01);
}

TEST_F(TitleBarScreen, TheBackButtonPopsThePageUnlessThePageHasItsOwnBack) {
    show({375, 667});
    auto page = std::make_shared<TitledPage>();
    navigation->pushViewController(page, true);
    // A finger waits for the page to slide in: no screen takes touches meanwhile.
    ns::RunLoop::main().advance(0.35);
    // (30, 37) lies inside the left button's frame (0, 22, 100, 30), not merely the 9 × 16 back
    // icon.
    auto tapped = window->sendTap({30, 37});
    EXPECT_EQ(tapped.receiver, page->headView()->leftButton());
    // The tap popped the page: the top is back to the root.
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());
    // The root hides the bar that the pop revealed.
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    auto own = std::make_shared<PageWithItsOwnBack>();
    navigation->pushViewController(own, true);
    ns::RunLoop::main().advance(0.35);
    // The same tap on a page that overrides backVC calls that override once and leaves the page on
    // top.
    window->sendTap({30, 37});
    EXPECT_EQ(own->backs, 1);
    EXPECT_EQ(navigation->topViewController(), own);
}

TEST_F(TitleBarScreen, AHiddenBackIconLeavesAButtonThatStillTakesTouches) {
    show({375, 667});
    // A page with a title bar but no navigation stack: going back has nowhere to go.
    auto page = std::make_shared<TitledPage>();
    window->setRootViewController(page);
    // Clears the back icon's image; the button's frame, and so the tap target at (30, 37), stays.
    page->headView()->leftBtnHidden();
    EXPECT_EQ(page->headView()->backImage()->image(), nullptr);

    auto tapped = window->sendTap({30, 37});
    EXPECT_EQ(tapped.receiver, page->headView()->leftButton());
    // The tap reached the button but the root is unchanged, since there is no stack to pop.
    EXPECT_EQ(window->rootViewController(), page);
}

}  // namespace

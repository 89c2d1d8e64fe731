// What is drawn while things move: presentation values and the platform's transitions, on the
// manual clock.
#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/render/BitmapTesting.h"
#include "tests/support/TestEnvironment.h"

namespace {

using render::testing::IsColor;

using render::testing::kBlue;
using render::testing::kGreen;
using render::testing::kRed;

std::shared_ptr<ui::ViewController> screenOf(const ui::Color& color) {
    auto screen = std::make_shared<ui::ViewController>();
    screen->view()->setBackgroundColor(color);
    return screen;
}

void advance(double seconds) {
    ns::RunLoop::main().advance(seconds);
}

// A 375-point-wide window whose navigation stack (bar hidden) starts on a red screen.
class TransitionDrawingTest : public test::EnvironmentTest {
  protected:
    void SetUp() override {
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    ui::Color at(double x, double y = 300) {
        window->layoutIfNeeded();
        return render::renderWindow(*window, 1).pixel(x, y);
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::ViewController> root = screenOf(kRed);
    std::shared_ptr<ui::NavigationController> navigation =
        ui::NavigationController::initWithRootViewController(root);
};

TEST_F(TransitionDrawingTest, PushHalfwayShowsBothScreensSlidingAndEndsOnTheNewOne) {
    auto pushed = screenOf(kBlue);
    navigation->pushViewController(pushed, true);

    // The model is final at once: the new screen is the stack's top, in place.
    EXPECT_EQ(pushed->view()->superview(), navigation->view());
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(pushed->view()->frame().x, 0);

    // Halfway through the 0.35 s slide the curve is halfway too: the new screen's left edge
    // is at 187.5, the old one has moved 0.3 × 375 / 2 = 56.25 to the left.
    advance(0.175);
    EXPECT_THAT(at(185), IsColor(kRed));
    EXPECT_THAT(at(190), IsColor(kBlue));
    EXPECT_THAT(at(5), IsColor(kRed));
    EXPECT_DOUBLE_EQ(pushed->view()->presentationOffset().x, 187.5);
    EXPECT_DOUBLE_EQ(root->view()->presentationOffset().x, -56.25);
    // The screen that left takes no touches; the new one is where the model has it.
    EXPECT_EQ(window->hitTest({100, 300}), pushed->view());

    advance(0.175);
    EXPECT_THAT(at(5), IsColor(kBlue));
}

TEST_F(TransitionDrawingTest, PopSlidesTheTopScreenOutOverTheRevealedOne) {
    auto pushed = screenOf(kBlue);
    navigation->pushViewController(pushed, false);
    navigation->popViewControllerAnimated(true);

    EXPECT_EQ(navigation->topViewController(), root);
    advance(0.175);
    EXPECT_THAT(at(185), IsColor(kRed));
    EXPECT_THAT(at(190), IsColor(kBlue));
    advance(0.175);
    EXPECT_THAT(at(370), IsColor(kRed));
}

TEST_F(TransitionDrawingTest, UnanimatedPushDrawsTheNewScreenAtOnce) {
    navigation->pushViewController(screenOf(kBlue), false);
    EXPECT_THAT(at(5), IsColor(kBlue));
}

TEST_F(TransitionDrawingTest, FullScreenPresentationSlidesUpAndItsDismissalDown) {
    auto presented = screenOf(kGreen);
    root->presentViewController(presented, true);

    advance(0.15);
    // Halfway up: its top edge at 667 / 2.
    EXPECT_THAT(at(100, 300), IsColor(kRed));
    EXPECT_THAT(at(100, 340), IsColor(kGreen));
    advance(0.15);
    EXPECT_THAT(at(100, 10), IsColor(kGreen));

    presented->dismissViewController(true);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    advance(0.15);
    EXPECT_THAT(at(100, 300), IsColor(kRed));
    EXPECT_THAT(at(100, 340), IsColor(kGreen));
    advance(0.15);
    EXPECT_THAT(at(100, 600), IsColor(kRed));
}

TEST_F(TransitionDrawingTest, AnAlertFadesInAndOut) {
    auto alert = ui::AlertController::alertControllerWithTitle("标题", std::nullopt,
                                                               ui::AlertController::Style::Alert);
    alert->addAction(ui::AlertAction::actionWithTitle("确定", ui::AlertActionStyle::Default, nullptr));
    root->presentViewController(alert, true);

    // Dimmed black at 40 % when shown; a quarter of that, and of the card, halfway in.
    const ui::Color dimmed{0.6, 0, 0, 1};
    EXPECT_THAT(at(5, 5), IsColor(kRed));
    advance(0.15);
    EXPECT_THAT(at(5, 5), render::testing::IsColorWithin(ui::Color{0.8, 0, 0, 1}, 0.03));
    advance(0.15);
    EXPECT_THAT(at(5, 5), IsColor(dimmed));

    alert->dismissViewController(true);
    advance(0.15);
    EXPECT_THAT(at(5, 5), render::testing::IsColorWithin(ui::Color{0.8, 0, 0, 1}, 0.03));
    advance(0.15);
    EXPECT_THAT(at(5, 5), IsColor(kRed));
}

}  // namespace

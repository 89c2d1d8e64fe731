#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "tests/platform/ui/ControllerTestSupport.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Navigation : public uitest::ControllerTest {
  protected:
    void SetUp() override {
        rootScreen = recorder("A");
        rootScreen->setTitle("首页");
        navigation = ui::NavigationController::initWithRootViewController(rootScreen);
        window = visibleWindow(navigation);
        takeLog();
    }

    std::shared_ptr<uitest::Recorder> rootScreen;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

TEST_F(Navigation, PushAndPopSwapAppearanceInOneOrderAndTheTopViewFillsBelowTheBar) {
    auto pushed = recorder("B");
    pushed->setTitle("详情");
    navigation->pushViewController(pushed, true);

    EXPECT_THAT(takeLog(), ElementsAre("B.didLoad", "A.willDisappear", "B.willAppear",
                                       "A.didDisappear", "B.didAppear"));
    EXPECT_EQ(navigation->topViewController(), pushed);
    EXPECT_EQ(pushed->navigationController(), navigation);
    EXPECT_EQ(pushed->view()->superview(), navigation->view());
    EXPECT_EQ(rootScreen->view()->superview(), nullptr);
    EXPECT_EQ(pushed->view()->frame(), (ui::Rect{0, 64, 375, 603}));
    EXPECT_EQ(navigation->view()->subviews().back(), navigation->navigationBar());
    EXPECT_EQ(navigation->navigationBar()->title(), "详情");
    EXPECT_FALSE(navigation->navigationBar()->isBackButtonHidden());

    std::weak_ptr<ui::ViewController> weakPushed = pushed;
    pushed.reset();
    auto popped = navigation->popViewControllerAnimated(true);

    EXPECT_EQ(popped, weakPushed.lock());
    EXPECT_THAT(takeLog(),
                ElementsAre("B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"));
    EXPECT_EQ(popped->navigationController(), nullptr);
    EXPECT_EQ(popped->view()->superview(), nullptr);
    EXPECT_EQ(navigation->navigationBar()->title(), "首页");
    EXPECT_TRUE(navigation->navigationBar()->isBackButtonHidden());
    EXPECT_THAT(ui::AnimationRecorder::shared().entries(),
                ElementsAre(ui::AnimationRecorder::Entry{"push", "uitest::Recorder", "", 0.35},
                            ui::AnimationRecorder::Entry{"pop", "uitest::Recorder", "", 0.35}));
    popped.reset();
    EXPECT_TRUE(weakPushed.expired());
}

TEST_F(Navigation, TheRootCannotBePoppedAndAControllerIsPushedOnce) {
    EXPECT_EQ(navigation->popViewControllerAnimated(false), nullptr);
    EXPECT_THAT(navigation->popToRootViewControllerAnimated(false), IsEmpty());
    navigation->pushViewController(rootScreen, false);
    EXPECT_THAT(navigation->viewControllers(), ElementsAre(rootScreen));
    EXPECT_THAT(takeLog(), IsEmpty());
}

TEST_F(Navigation, PopToRootDisappearsOnlyTheTopAndReturnsThePoppedBottomFirst) {
    auto second = recorder("B");
    auto third = recorder("C");
    navigation->pushViewController(second, false);
    navigation->pushViewController(third, false);
    takeLog();

    auto popped = navigation->popToRootViewControllerAnimated(false);

    EXPECT_THAT(popped, ElementsAre(second, third));
    EXPECT_THAT(takeLog(),
                ElementsAre("C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"));
    EXPECT_THAT(navigation->viewControllers(), ElementsAre(rootScreen));
    EXPECT_THAT(navigation->childViewControllers(), ElementsAre(rootScreen));
}

TEST_F(Navigation, HidingTheBarLetsTheTopViewFillTheStack) {
    // The screens of the app hide the bar each time they are about to appear.
    auto pushed = recorder("B");
    pushed->onWillAppear = [&] {
        pushed->navigationController()->setNavigationBarHidden(true, false);
    };
    navigation->pushViewController(pushed, false);

    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    EXPECT_EQ(pushed->view()->frame(), (ui::Rect{0, 0, 375, 667}));

    navigation->setNavigationBarHidden(false, false);
    EXPECT_EQ(pushed->view()->frame(), (ui::Rect{0, 64, 375, 603}));
    pushed->onWillAppear = nullptr;
}

TEST_F(Navigation, TheBackChevronPopsWhenTapped) {
    auto pushed = recorder("B");
    navigation->pushViewController(pushed, false);

    auto result = tapOn(navigation->navigationBar()->backButton());

    EXPECT_EQ(result.receiver, navigation->navigationBar()->backButton())
        << result.refusal << " " << (result.hitView ? result.hitView->className() : "");
    EXPECT_EQ(navigation->topViewController(), rootScreen);
}

TEST_F(Navigation, AStackThatIsNotShownChangesViewsWithoutAppearanceCalls) {
    auto hiddenRoot = recorder("H");
    auto hidden = ui::NavigationController::initWithRootViewController(hiddenRoot);
    auto pushed = recorder("B");
    hidden->pushViewController(pushed, false);
    EXPECT_THAT(takeLog(), IsEmpty());

    rootScreen->presentViewController(hidden, false);

    EXPECT_THAT(takeLog(), ElementsAre("B.didLoad", "A.willDisappear", "B.willAppear",
                                       "A.didDisappear", "B.didAppear"));
    EXPECT_FALSE(hiddenRoot->isViewLoaded());
}

}  // namespace

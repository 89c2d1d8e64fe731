/*
 * Tests the navigation controller with recording controllers that write their lifecycle calls into
 * a shared log, which `takeLog` hands back. `SetUp` wraps root screen "A" in a navigation
 * controller, shows it in a window, and empties the log, so each test sees only the calls its own
 * steps cause. The tests check the appearance order on push and pop, frames below or behind the
 * bar, that an unshown stack stays silent until it is presented, and that touches are refused
 * while an animated transition is drawn. `PushingRows` pushes a screen for each selected row, so a
 * tap on a row starts a transition.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "tests/platform/ui/ControllerTestSupport.h"
#include "tests/platform/ui/ListTestSupport.h"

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
        // This drops A's own loading and appearance entries from showing the window, so
        // expectations start from an empty log.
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
    // 64 + 603 = 667, the window height: the pushed view fills everything below the bar.
    EXPECT_EQ(pushed->view()->frame(), (ui::Rect{0, 64, 375, 603}));
    EXPECT_EQ(navigation->view()->subviews().back(), navigation->navigationBar());
    EXPECT_EQ(navigation->navigationBar()->title(), "详情");
    EXPECT_FALSE(navigation->navigationBar()->isBackButtonHidden());

    // With the local reference dropped, the stack holds the pushed controller; after the pop only
    // `popped` does, so resetting it must expire the weak pointer.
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
    // Both transitions are recorded with the same 0.35 s duration.
    EXPECT_THAT(ui::AnimationRecorder::shared().entries(),
                ElementsAre(ui::AnimationRecorder::Entry{"push", "uitest::Recorder", "", 0.35},
                            ui::AnimationRecorder::Entry{"pop", "uitest::Recorder", "", 0.35}));
    popped.reset();
    EXPECT_TRUE(weakPushed.expired());
}

TEST_F(Navigation, TheRootCannotBePoppedAndAControllerIsPushedOnce) {
    // With only the root on the stack, both pops do nothing, and pushing a controller that is
    // already on the stack leaves the stack and the log untouched.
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

    // B already disappeared when C was pushed over it, so only C gets disappearance calls; the
    // popped controllers come back bottom first.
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
    // The callback runs during the push, before layout, so the pushed view is laid out as if there
    // were no bar: the full 375 × 667.
    pushed->onWillAppear = [&] {
        pushed->navigationController()->setNavigationBarHidden(true, false);
    };
    navigation->pushViewController(pushed, false);

    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    EXPECT_EQ(pushed->view()->frame(), (ui::Rect{0, 0, 375, 667}));

    navigation->setNavigationBarHidden(false, false);
    EXPECT_EQ(pushed->view()->frame(), (ui::Rect{0, 64, 375, 603}));
    // The callback captures the local `pushed` by reference, so it is cleared before that local
    // goes out of scope.
    pushed->onWillAppear = nullptr;
}

TEST_F(Navigation, TheBackChevronPopsWhenTapped) {
    auto pushed = recorder("B");
    navigation->pushViewController(pushed, false);

    auto result = tapOn(navigation->navigationBar()->backButton());

    // On failure, the message shows why the tap was refused and which view it hit.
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

    // Presenting the stack is the first time it appears on screen, so only its top controller
    // loads and gets appearance calls; the root it covers never loads its view.
    rootScreen->presentViewController(hidden, false);

    EXPECT_THAT(takeLog(), ElementsAre("B.didLoad", "A.willDisappear", "B.willAppear",
                                       "A.didDisappear", "B.didAppear"));
    EXPECT_FALSE(hiddenRoot->isViewLoaded());
}

}  // namespace

namespace {

// Rows that each push a screen of their own when selected.
class PushingRows : public listtest::RowsSource {
  public:
    // The controller is held weakly; once it is gone, a selection only records its report.
    PushingRows(std::weak_ptr<ui::NavigationController> navigation, std::shared_ptr<uitest::Log> log)
        : RowsSource({5}), navigation_(std::move(navigation)), log_(std::move(log)) {}

    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& table,
                                 const ui::IndexPath& path) override {
        // The report is stored before the push, so `reports` counts every tap that selected a row.
        RowsSource::didSelectRowAtIndexPath(table, path);
        if (auto navigation = navigation_.lock()) {
            navigation->pushViewController(
                std::make_shared<uitest::Recorder>("row" + path.description(), log_), true);
        }
    }

  private:
    std::weak_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<uitest::Log> log_;
};

}  // namespace

TEST_F(Navigation, ASecondTapWhileTheRowsScreenSlidesInActsNowhere) {
    auto rows = std::make_shared<PushingRows>(navigation, log);
    auto table = ui::TableView::initWithFrame(rootScreen->view()->bounds(), ui::TableViewStyle::Plain);
    table->setDataSource(rows);
    table->setDelegate(rows);
    rootScreen->view()->addSubview(table);
    auto& clock = ns::RunLoop::main();
    // A point 22 points down inside the table, turned into window coordinates, because the window
    // receives the taps.
    const ui::Point onFirstRow = table->convertPointToView({100, 22}, nullptr);

    EXPECT_EQ(window->sendTap(onFirstRow).receiver, table);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    const auto pushed = navigation->topViewController();
    // A double click: the second press 0.08 s after the first.
    clock.advance(0.08);
    const auto second = window->sendTap(onFirstRow);

    EXPECT_EQ(second.hitView, nullptr);
    EXPECT_EQ(second.refusal, "a transition is drawn");
    EXPECT_EQ(rows->reports.size(), 1u);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // Once the slide is over the pushed screen takes touches where it stands.
    clock.advance(0.3);
    const auto after = window->sendTap(onFirstRow);
    ASSERT_NE(after.hitView, nullptr) << after.refusal;
    EXPECT_TRUE(after.hitView->isDescendantOfView(pushed->view().get()));
}

TEST_F(Navigation, NoTouchBeginsWhileAScreenMovesInOrOut) {
    auto pushed = recorder("B");
    auto presented = recorder("C");
    struct Case {
        const char* name;
        std::function<void()> transition;
        double seconds;
    };
    // The order matters: dismiss needs the screen that present put up, and pop needs the screen
    // that push put on the stack.
    const std::vector<Case> cases = {
        {"push", [&] { navigation->pushViewController(pushed, true); }, 0.35},
        {"present", [&] { navigation->presentViewController(presented, true, nullptr); }, 0.3},
        {"dismiss", [&] { presented->dismissViewController(true, nullptr); }, 0.3},
        {"pop", [&] { navigation->popViewControllerAnimated(true); }, 0.35},
    };
    auto& clock = ns::RunLoop::main();
    const ui::Point middle = window->bounds().center();
    for (const auto& c : cases) {
        c.transition();
        ui::Finger finger(window);
        // A null result from `down` means no view took the touch while the transition starts.
        EXPECT_EQ(finger.down(middle), nullptr) << c.name;
        // It lifts after the slide, still ignored; then the window takes touches again.
        clock.advance(c.seconds);
        finger.up();
        EXPECT_NE(window->sendTap(middle).hitView, nullptr) << c.name;
    }
}

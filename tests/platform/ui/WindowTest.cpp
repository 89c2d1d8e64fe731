/*
 * Tests a Window and its root view controller using the ControllerTest fixture's recorders, which
 * write their lifecycle events into a log read back by takeLog(). The tests cover lazy view
 * loading, installing and replacing the root, a replacement made during the root's own loading,
 * the visibility notification, resizing of root and presented views, and the search for the first
 * responder. Tests run the main run loop's pending work before checking through weak pointers that
 * an old tree was freed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "tests/platform/ui/ControllerTestSupport.h"

namespace {

using testing::ElementsAre;
using uitest::Log;

class WindowRoot : public uitest::ControllerTest {};

TEST_F(WindowRoot, ViewLoadsOnceOnFirstUseWithTheScreenBoundsAndKnowsItsController) {
    auto controller = recorder("A");
    EXPECT_FALSE(controller->isViewLoaded());
    // Reading view() loads it; the second call returns the same view without loading again, so the
    // log holds one didLoad.
    auto view = controller->view();
    EXPECT_EQ(controller->view(), view);
    EXPECT_THAT(takeLog(), ElementsAre("A.didLoad"));
    // The loaded view takes the test environment's screen bounds, 375 by 667.
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 375, 667}));
    EXPECT_TRUE(view->backgroundColor().isClear());
    EXPECT_EQ(view->viewController(), controller);
}

TEST_F(WindowRoot, RootIsInstalledAtOnceAndAppearsOnlyOnceTheWindowIsVisible) {
    auto window = std::make_shared<ui::Window>();
    auto root = recorder("A");
    // Setting the root loads its view and adds it to the window at once, while appearance waits
    // for visibility.
    window->setRootViewController(root);

    EXPECT_THAT(takeLog(), ElementsAre("A.didLoad"));
    ASSERT_EQ(root->view()->superview(), window);
    EXPECT_EQ(root->view()->frame(), window->bounds());

    window->makeKeyAndVisible();
    EXPECT_THAT(takeLog(), ElementsAre("A.willAppear", "A.didAppear"));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(ui::Application::shared().keyWindow(), window);
}

TEST_F(WindowRoot, ReplacingTheRootSwapsAppearanceInOrderAndFreesTheOldTreeAfterThePass) {
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    std::weak_ptr<ui::ViewController> oldNavigation, oldRoot, oldPushed, oldPresented;
    std::weak_ptr<ui::View> oldView;
    {
        auto rootScreen = recorder("A");
        auto navigation = ui::NavigationController::initWithRootViewController(rootScreen);
        window->setRootViewController(navigation);
        auto pushed = recorder("B");
        navigation->pushViewController(pushed, false);
        auto presented = recorder("P");
        pushed->presentViewController(presented, false);
        oldNavigation = navigation;
        oldRoot = rootScreen;
        oldPushed = pushed;
        oldPresented = presented;
        // Once the block ends the old tree is kept alive only by the window.
        oldView = navigation->view();
    }
    takeLog();

    window->setRootViewController(recorder("N"));

    // The new root loads first; then the topmost shown controller, the presented P, disappears
    // around N's appearance, with will before did for each.
    EXPECT_THAT(takeLog(), ElementsAre("N.didLoad", "P.willDisappear", "N.willAppear",
                                       "P.didDisappear", "N.didAppear"));
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews()[0], window->rootViewController()->view());
    // Presentations of the old root go with it.
    EXPECT_EQ(window->topPresentedViewController(), nullptr);

    // Runs the pending work, after which the whole old tree, the presented controller and the old
    // view included, has been freed.
    ns::RunLoop::main().runPending();
    EXPECT_TRUE(oldNavigation.expired());
    EXPECT_TRUE(oldRoot.expired());
    EXPECT_TRUE(oldPushed.expired());
    EXPECT_TRUE(oldPresented.expired());
    EXPECT_TRUE(oldView.expired());
}

TEST_F(WindowRoot, AnAssignmentMadeWhileTheRootLoadsWinsAndTheFirstNeverShows) {
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    std::shared_ptr<ui::ViewController> next;
    auto start = recorder("Start");
    // A start screen that replaces itself from inside its own loading.
    start->onDidLoad = [&] {
        next = recorder("Next");
        ui::Application::shared().keyWindow()->setRootViewController(next);
    };
    std::weak_ptr<ui::ViewController> weakStart = start;
    window->setRootViewController(std::move(start));

    // Start loads but never appears: the assignment made during its loading replaces it before any
    // appearance.
    EXPECT_THAT(takeLog(),
                ElementsAre("Start.didLoad", "Next.didLoad", "Next.willAppear", "Next.didAppear"));
    EXPECT_EQ(window->rootViewController(), next);
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews()[0], next->view());
    ns::RunLoop::main().runPending();
    EXPECT_TRUE(weakStart.expired());
}

TEST_F(WindowRoot, BecomingVisiblePostsTheNotificationOnceWithTheWindow) {
    auto window = std::make_shared<ui::Window>();
    // A dummy object that identifies the observer for removal.
    auto observer = std::make_shared<int>(0);
    std::vector<std::shared_ptr<ui::Window>> senders;
    ns::NotificationCenter::defaultCenter().addObserver(
        observer, "UIWindowDidBecomeVisibleNotification", [&](const ns::Notification& note) {
            // The notification carries the window as a shared_ptr in its std::any object; any
            // other stored type would make any_cast throw.
            senders.push_back(std::any_cast<std::shared_ptr<ui::Window>>(note.object));
        });

    EXPECT_TRUE(window->isHidden());
    window->makeKeyAndVisible();
    // A second call on a visible window posts nothing more.
    window->makeKeyAndVisible();

    EXPECT_FALSE(window->isHidden());
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], window);
    // Removed so the default centre holds no observer capturing this test's locals.
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(WindowRoot, RootAndPresentedViewsFollowTheWindowSize) {
    auto root = recorder("A");
    auto window = visibleWindow(root);
    auto presented = recorder("P");
    root->presentViewController(presented, false);

    // Turns the window to landscape, 667 by 375.
    window->setFrame({0, 0, 667, 375});

    EXPECT_EQ(root->view()->frame(), (ui::Rect{0, 0, 667, 375}));
    EXPECT_EQ(presented->view()->frame(), (ui::Rect{0, 0, 667, 375}));
}

TEST_F(WindowRoot, FirstResponderIsFoundInTheWholeTree) {
    // A view that always claims to be first responder.
    struct Focused : ui::View {
        bool isFirstResponder() const override { return true; }
    };
    auto root = recorder("A");
    auto window = visibleWindow(root);
    EXPECT_EQ(window->firstResponder(), nullptr);

    auto focused = std::make_shared<Focused>();
    auto presented = recorder("P");
    root->presentViewController(presented, false);
    // Added under the presented view, outside the root's tree, so the search must also reach
    // presented controllers.
    presented->view()->addSubview(focused);

    EXPECT_EQ(window->firstResponder(), focused);
}

}  // namespace

/*
 * Tests presenting and dismissing view controllers from windows, navigation stacks, alerts and
 * chains of presentations. Each test puts a Recorder root into a key, visible window. It then
 * checks the lifecycle log, the presenting and presented links, and the window's subview order
 * after every call. A refused presentation is detected by redirecting the log sink, which TearDown
 * resets. A parameterised suite walks a four-deep presentation chain to pin down which controllers
 * a single dismissal removes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "tests/platform/ui/ControllerTestSupport.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Presentation : public uitest::ControllerTest {
  protected:
    // One test's sink captures a local vector; resetting the sink keeps later logging from
    // reaching that vector after it is destroyed.
    void TearDown() override { ns::setLogSinkForTesting(nullptr); }
};

TEST_F(Presentation, FullScreenPresentationAndDismissalSwapAppearanceInOrder) {
    auto root = recorder("R");
    auto window = visibleWindow(root);
    auto presented = recorder("P");
    // Discards the root's own load and appear entries so the assertions below see only what the
    // presentation causes.
    takeLog();

    bool completed = false;
    // The completion must already have run when the call returns, and by then the presented view
    // is the window's topmost subview.
    root->presentViewController(presented, true, [&] {
        completed = true;
        EXPECT_EQ(root->presentedViewController(), presented);
        EXPECT_EQ(window->subviews().back(), presented->view());
    });

    EXPECT_TRUE(completed);
    EXPECT_THAT(takeLog(), ElementsAre("P.didLoad", "R.willDisappear", "P.willAppear",
                                       "R.didDisappear", "P.didAppear"));
    EXPECT_EQ(presented->presentingViewController(), root);
    EXPECT_EQ(presented->view()->frame(), window->bounds());
    EXPECT_EQ(window->topPresentedViewController(), presented);
    // An animated presentation is recorded once, under the presented controller's type, with a 0.3
    // second duration.
    EXPECT_THAT(ui::AnimationRecorder::shared().entries(),
                ElementsAre(ui::AnimationRecorder::Entry{"present", "uitest::Recorder", "", 0.3}));

    // Dismissal reverses the appearance pairs and takes the presented view out of the window.
    presented->dismissViewController(false);

    EXPECT_THAT(takeLog(),
                ElementsAre("P.willDisappear", "R.willAppear", "P.didDisappear", "R.didAppear"));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(presented->presentingViewController(), nullptr);
    EXPECT_EQ(presented->view()->superview(), nullptr);
}

TEST_F(Presentation, PresentingFromInsideAStackCoversTheWholeTreeAndRevealsItAgain) {
    auto bottom = recorder("A");
    auto top = recorder("B");
    auto navigation = ui::NavigationController::initWithRootViewController(bottom);
    auto window = visibleWindow(navigation);
    navigation->pushViewController(top, false);
    takeLog();

    auto presented = recorder("P");
    // Only B, the visible screen, gets disappearance calls; A was already hidden by the push, and
    // B is recorded as the presenter.
    top->presentViewController(presented, false);
    EXPECT_EQ(presented->presentingViewController(), top);
    EXPECT_THAT(takeLog(), ElementsAre("P.didLoad", "B.willDisappear", "P.willAppear",
                                       "B.didDisappear", "P.didAppear"));

    top->dismissViewController(false);
    EXPECT_THAT(takeLog(),
                ElementsAre("P.willDisappear", "B.willAppear", "P.didDisappear", "B.didAppear"));
}

TEST_F(Presentation, AnAlertCausesNoAppearanceCallsOnWhatItCovers) {
    auto root = recorder("R");
    auto window = visibleWindow(root);
    takeLog();
    auto alert = ui::AlertController::alertControllerWithTitle("", "message",
                                                               ui::AlertController::Style::Alert);

    // The alert's view goes on top, yet neither presenting nor dismissing it sends appearance
    // calls to R, so the log stays empty.
    root->presentViewController(alert, true);
    EXPECT_EQ(window->subviews().back(), alert->view());
    alert->dismissViewController(true);

    EXPECT_THAT(takeLog(), IsEmpty());
    EXPECT_EQ(alert->view()->superview(), nullptr);
}

TEST_F(Presentation, ASecondPresentationIsRefusedWithAWarning) {
    std::vector<std::string> lines;
    ns::setLogSinkForTesting([&](std::string_view line) { lines.emplace_back(line); });
    auto root = recorder("R");
    auto window = visibleWindow(root);
    auto first = recorder("P");
    auto second = recorder("Q");
    root->presentViewController(first, false);
    takeLog();

    bool completed = false;
    // R already presents first, so this request is refused: the completion never runs, second's
    // view never loads, and exactly one warning line is logged.
    root->presentViewController(second, false, [&] { completed = true; });

    EXPECT_FALSE(completed);
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_FALSE(second->isViewLoaded());
    EXPECT_THAT(takeLog(), IsEmpty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("already presenting"));
}

// A chain R -> P1 -> P2 -> P3; who is asked to dismiss, and who is left presented.
struct DismissCase {
    const char* name;
    int asked;  // index into the chain, R = 0; -1: a controller that takes no part
    // How many of P1 to P3 remain presented afterwards; the window then holds 1 + presentedLeft
    // subviews.
    size_t presentedLeft;
};

class ChainDismissal : public Presentation, public testing::WithParamInterface<DismissCase> {};

TEST_P(ChainDismissal, RemovesWhatTheAskedControllerPresentsOrItself) {
    const DismissCase& c = GetParam();
    auto root = recorder("R");
    auto window = visibleWindow(root);
    // chain holds strong references while the chain is built; weak later shows which controllers
    // were destroyed.
    std::vector<std::shared_ptr<ui::ViewController>> chain{root};
    std::vector<std::weak_ptr<ui::ViewController>> weak{root};
    for (const char* name : {"P1", "P2", "P3"}) {
        auto next = recorder(name);
        chain.back()->presentViewController(next, false);
        chain.push_back(next);
        weak.push_back(next);
    }
    // For -1 a fresh controller that neither presents nor was presented is asked.
    auto asked = c.asked < 0 ? recorder("X") : chain[c.asked];
    // Drops the strong references to P1 to P3, so afterwards their lifetime rests only on the
    // presentation links and an expired weak[i] means P_i was removed.
    chain.resize(1);

    bool completed = false;
    asked->dismissViewController(false, [&] { completed = true; });
    // The asked controller's local reference goes too, so a dismissed chain member can expire.
    asked.reset();

    // Only a controller in the chain has its completion run; the outsider's dismissal does
    // nothing.
    EXPECT_EQ(completed, c.asked >= 0);
    for (size_t i = 1; i < weak.size(); ++i) {
        // For asked 1, left 1, P1 dismisses what it presents, so P2 and P3 expire and P1 stays;
        // for asked 3, left 2, P3 presents nothing, so it dismisses itself and P2 is left on top.
        EXPECT_EQ(weak[i].expired(), i > c.presentedLeft) << "P" << i;
    }
    // The window shows the root and what is still presented, in order.
    ASSERT_EQ(window->subviews().size(), 1 + c.presentedLeft);
    for (size_t i = 0; i <= c.presentedLeft; ++i) {
        EXPECT_EQ(window->subviews()[i], weak[i].lock()->view());
    }
    // The last controller left must be visible and present nothing.
    auto top = weak[c.presentedLeft].lock();
    EXPECT_TRUE(top->isViewVisible());
    EXPECT_EQ(top->presentedViewController(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChainDismissal,
                         testing::Values(DismissCase{"AskedOfTheRootPresenter", 0, 0},
                                         DismissCase{"AskedOfTheMiddle", 1, 1},
                                         DismissCase{"AskedOfTheTopPresented", 3, 2},
                                         DismissCase{"AskedOfAnUnpresentedController", -1, 3}),
                         [](const testing::TestParamInfo<DismissCase>& info) {
                             // Each case's name becomes the test's suffix.
                             return info.param.name;
                         });

TEST_F(Presentation, ADetachedControllerPresentsFromTheWindowRoot) {
    auto screen = recorder("L");
    auto navigation = ui::NavigationController::initWithRootViewController(screen);
    auto window = visibleWindow(navigation);
    // A screen whose view was added to another's view without containment.
    auto detached = recorder("D");
    // detached's view sits inside screen's view, but detached is no child, so no parent chain
    // leads from it to the window root.
    screen->view()->addSubview(detached->view());
    takeLog();

    auto presented = recorder("P");
    // The request is sent on to the window's root, the navigation controller, which becomes the
    // presenter.
    detached->presentViewController(presented, false);

    EXPECT_EQ(presented->presentingViewController(), navigation);
    EXPECT_EQ(navigation->presentedViewController(), presented);
    EXPECT_EQ(detached->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews().back(), presented->view());
    EXPECT_THAT(takeLog(), ElementsAre("P.didLoad", "L.willDisappear", "P.willAppear",
                                       "L.didDisappear", "P.didAppear"));

    // Its own dismissal does nothing: it presents nothing and was not presented.
    detached->dismissViewController(false);
    EXPECT_EQ(navigation->presentedViewController(), presented);
}

TEST_F(Presentation, AControllerInNoWindowPresentsFromTheKeyWindowRoot) {
    auto root = recorder("R");
    auto window = visibleWindow(root);
    auto loose = recorder("Loose");
    // The view is loaded but put in no window, so presentation falls back to the root of the key
    // window.
    loose->loadViewIfNeeded();

    auto presented = recorder("P");
    loose->presentViewController(presented, false);

    EXPECT_EQ(presented->presentingViewController(), root);
    EXPECT_EQ(window->topPresentedViewController(), presented);
}

TEST_F(Presentation, AChildOfAPresentedStackDismissesTheStack) {
    auto root = recorder("R");
    auto window = visibleWindow(root);
    auto inner = recorder("I");
    auto navigation = ui::NavigationController::initWithRootViewController(inner);
    root->presentViewController(navigation, false);
    // Inside a presented stack, the stack's root reports the stack's presenter R as its presenting
    // controller.
    EXPECT_EQ(inner->presentingViewController(), root);
    takeLog();

    // Asked from the stack's child, the dismissal removes the whole presented stack from R.
    inner->dismissViewController(false);

    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_THAT(takeLog(),
                ElementsAre("I.willDisappear", "R.willAppear", "I.didDisappear", "R.didAppear"));
}

}  // namespace

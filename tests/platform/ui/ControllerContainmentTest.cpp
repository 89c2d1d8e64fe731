/*
 * Tests how view controllers contain one another: children link to their parent without owning it,
 * and a child finds the navigation stack above it through any number of parents. They also check
 * that appearance calls reach only those children whose views the parent shows. Controllers are
 * Recorder instances from the shared ControllerTest fixture, and lifecycle order is read back with
 * takeLog.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "tests/platform/ui/ControllerTestSupport.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Containment : public uitest::ControllerTest {};

TEST_F(Containment, ChildrenKnowTheirParentWeaklyAndLeaveItOnRequest) {
    auto parent = recorder("P");
    std::weak_ptr<ui::ViewController> weakChild;
    {
        auto child = recorder("C");
        parent->addChildViewController(child);
        weakChild = child;
        EXPECT_EQ(child->parentViewController(), parent);
    }
    EXPECT_THAT(parent->childViewControllers(), ElementsAre(weakChild.lock()));

    // Leaving the parent drops that last strong reference, so the child is destroyed and weakChild
    // expires.
    weakChild.lock()->removeFromParentViewController();

    EXPECT_THAT(parent->childViewControllers(), IsEmpty());
    EXPECT_TRUE(weakChild.expired());
}

TEST_F(Containment, AStackIsFoundThroughAnyDepthOfChildren) {
    auto screen = recorder("S");
    auto navigation = ui::NavigationController::initWithRootViewController(screen);
    auto list = recorder("L");
    screen->addChildViewController(list);

    // list is a child of the stack's root screen, so the lookup climbs its parents to the stack;
    // the stack itself and a tree without a tab bar controller both give null.
    EXPECT_EQ(list->navigationController(), navigation);
    EXPECT_EQ(navigation->navigationController(), nullptr);
    EXPECT_EQ(list->tabBarController(), nullptr);
}

TEST_F(Containment, ChildrenShownInTheParentsViewFollowItsAppearance) {
    // A paging screen: its lists are children, and only the lists whose views it shows appear.
    auto pager = recorder("Pager");
    auto shownList = recorder("Shown");
    auto laterList = recorder("Later");
    pager->addChildViewController(shownList);
    pager->addChildViewController(laterList);
    // Only the view of shownList is put into the pager's view, so only it loads and gets
    // appearance calls; laterList stays unloaded through presentation too.
    pager->view()->addSubview(shownList->view());
    auto window = visibleWindow(pager);
    EXPECT_THAT(takeLog(), ElementsAre("Pager.didLoad", "Shown.didLoad", "Pager.willAppear",
                                       "Shown.willAppear", "Pager.didAppear", "Shown.didAppear"));

    auto presented = recorder("Page");
    pager->presentViewController(presented, false);
    EXPECT_THAT(takeLog(), ElementsAre("Page.didLoad", "Pager.willDisappear", "Shown.willDisappear",
                                       "Page.willAppear", "Pager.didDisappear",
                                       "Shown.didDisappear", "Page.didAppear"));
    EXPECT_FALSE(laterList->isViewLoaded());
}

}  // namespace

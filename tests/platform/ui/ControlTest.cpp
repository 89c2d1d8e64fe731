/*
 * Checks target-action dispatch on Control, plus a tap recogniser and a page control, through
 * small targets that record each call as a string. Each test registers member functions against
 * control events with addTarget, sends an event with sendActionsForControlEvents, and compares the
 * recorded calls. Together the tests require that a call goes through the target's own override,
 * and that only the sent event's actions run, in the order they were added. They also require that
 * the control holds targets weakly and skips removed or expired ones. The last two cover a
 * recogniser's enabled flag and view link, and how a page control keeps its current page in range.
 */
#include "platform/ui/Control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PageControl.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

// Target that appends one string per call to calls, so a test reads back which member ran and in
// what order; backVC is virtual so a subclass can show whether dispatch reaches its override.
class Page {
  public:
    virtual ~Page() = default;
    virtual void backVC() { calls.push_back("Page::backVC"); }
    // Shows that an action may take the sending control; the sender's tag goes into the entry, so
    // a tag of 7 records "sender tag 7".
    void withSender(const std::shared_ptr<Control>& sender) {
        calls.push_back("sender tag " + std::to_string(sender->tag()));
    }
    std::vector<std::string> calls;
};

class ArticlePage : public Page {
  public:
    void backVC() override { calls.push_back("ArticlePage::backVC"); }
};

// Members are built in declaration order, so the test environment exists before the control is
// made and is destroyed after it.
class ControlTest : public ::testing::Test {
  protected:
    test::Environment environment;
    std::shared_ptr<Control> control = std::make_shared<Control>();
};

TEST_F(ControlTest, ActionRunsTheTargetsOwnOverride) {
    auto screen = std::make_shared<ArticlePage>();
    // The action is registered as &Page::backVC on an ArticlePage; the expected entry shows the
    // call reaches the subclass override, not the base body.
    control->addTarget(screen, &Page::backVC, ControlEvent::TouchUpInside);

    control->sendActionsForControlEvents(ControlEvent::TouchUpInside);

    EXPECT_EQ(screen->calls, std::vector<std::string>{"ArticlePage::backVC"});
}

TEST_F(ControlTest, ActionsRunForTheirEventOnlyInTheOrderAdded) {
    auto screen = std::make_shared<Page>();
    control->setTag(7);
    // Two actions on TouchUpInside and one on ValueChanged: sending TouchUpInside must run only
    // the first two, in the order added, and hand the sender's tag 7 to withSender.
    control->addTarget(screen, &Page::withSender, ControlEvent::TouchUpInside);
    control->addTarget(screen, &Page::backVC, ControlEvent::TouchUpInside);
    control->addTarget(screen, &Page::backVC, ControlEvent::ValueChanged);

    control->sendActionsForControlEvents(ControlEvent::TouchUpInside);

    EXPECT_EQ(screen->calls, (std::vector<std::string>{"sender tag 7", "Page::backVC"}));
}

TEST_F(ControlTest, ControlDoesNotKeepItsTargetAlive) {
    auto screen = std::make_shared<Page>();
    std::weak_ptr<Page> watched = screen;
    control->addTarget(screen, &Page::backVC, ControlEvent::TouchUpInside);

    // Releasing the only strong reference must destroy the page, which holds only because the
    // control keeps a weak reference; the control then reports no live action for the event.
    screen.reset();

    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(control->hasActionsForControlEvent(ControlEvent::TouchUpInside));
    control->sendActionsForControlEvents(ControlEvent::TouchUpInside);  // does nothing
}

TEST_F(ControlTest, RemovedTargetIsNotCalled) {
    auto kept = std::make_shared<Page>();
    auto removed = std::make_shared<Page>();
    control->addTarget(kept, &Page::backVC, ControlEvent::TouchUpInside);
    control->addTarget(removed, &Page::backVC, ControlEvent::TouchUpInside);

    // Removal is by target and event, so the action of kept stays registered and only kept records
    // a call.
    control->removeTarget(removed, ControlEvent::TouchUpInside);
    control->sendActionsForControlEvents(ControlEvent::TouchUpInside);

    EXPECT_EQ(kept->calls.size(), 1u);
    EXPECT_TRUE(removed->calls.empty());
}

// A view that is its own control's target, as the sign-in forms are.
class FormView : public View {
  public:
    void build() {
        // weak_from_this yields an empty pointer unless the form is already owned by a shared_ptr,
        // so build is only valid after make_shared; a weak reference keeps form, field and target
        // from owning each other.
        field->addTarget(weak_from_this(), &FormView::changed, ControlEvent::EditingChanged);
        addSubview(field);
    }
    void changed() { ++changes; }
    std::shared_ptr<Control> field = std::make_shared<Control>();
    int changes = 0;
};

TEST_F(ControlTest, ViewSubclassTargetsItselfThroughItsBase) {
    auto form = std::make_shared<FormView>();
    form->build();
    std::weak_ptr<FormView> watched = form;

    form->field->sendActionsForControlEvents(ControlEvent::EditingChanged);
    EXPECT_EQ(form->changes, 1);

    auto field = form->field;
    // The field stays alive through the local copy after the form is gone, so the send below must
    // find its target expired and call nothing.
    form.reset();
    EXPECT_TRUE(watched.expired());  // no cycle through the target
    field->sendActionsForControlEvents(ControlEvent::EditingChanged);
}

TEST_F(ControlTest, TapRecognizerCallsTargetAndBlockWhileEnabled) {
    auto screen = std::make_shared<Page>();
    int blocks = 0;
    // The recogniser gets both a target action and a block; each fire while enabled runs both
    // once.
    auto recognizer = TapGestureRecognizer::initWithTarget(screen, &Page::backVC);
    recognizer->addBlock([&](const std::shared_ptr<GestureRecognizer>& sender) {
        EXPECT_EQ(sender, recognizer);
        ++blocks;
    });
    auto view = View::initWithFrame({});
    view->addGestureRecognizer(recognizer);
    EXPECT_EQ(recognizer->view(), view);

    recognizer->fire();
    // A fire after disabling runs neither, so both counts stay at 1.
    recognizer->setEnabled(false);
    recognizer->fire();

    EXPECT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(blocks, 1);

    // Detaching clears both sides: the view's recogniser list and the recogniser's view.
    view->removeGestureRecognizer(recognizer);
    EXPECT_TRUE(view->gestureRecognizers().empty());
    EXPECT_EQ(recognizer->view(), nullptr);
}

TEST_F(ControlTest, PageDotsKeepTheCurrentPageAmongThePages) {
    auto dots = PageControl::initWithFrame({0, 300, 375, 50});
    dots->setNumberOfPages(3);
    // With 3 pages the indices are 0 to 2; setting 7 leaves the page at 2, shrinking to 2 pages
    // pulls it down to the last index 1, and -1 gives 0.
    dots->setCurrentPage(2);
    EXPECT_EQ(dots->currentPage(), 2);
    dots->setCurrentPage(7);
    EXPECT_EQ(dots->currentPage(), 2);
    dots->setNumberOfPages(2);
    EXPECT_EQ(dots->currentPage(), 1);
    dots->setCurrentPage(-1);
    EXPECT_EQ(dots->currentPage(), 0);

    EXPECT_TRUE(dots->showsDots());
    // A single page still shows its dots until hidesForSinglePage is set.
    dots->setNumberOfPages(1);
    EXPECT_TRUE(dots->showsDots());
    dots->setHidesForSinglePage(true);
    EXPECT_FALSE(dots->showsDots());
}

}  // namespace
}  // namespace ui

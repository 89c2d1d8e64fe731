/*
 * Tests View's tree: subview order, moving a view between superviews and the hooks that fires,
 * ownership through shared and weak pointers, guards against cycles, layout that runs only where
 * marked, point conversion through frames and scrolled bounds, bounds changes around the centre,
 * tag search, the responder chain and dynamic class names. HookedView writes each hook into a
 * vector the test owns, so the order of calls can be compared. tagged() and tagsOf() give views
 * integer identities and read back subview order.
 */
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

// Logs the hooks a subclass gets as the tree changes.
class HookedView : public View {
  public:
    // Keeps a reference to the caller's log, so the vector must outlive the view.
    explicit HookedView(std::vector<std::string>& log) : log_(log) {}
    void layoutSubviews() override {
        // The base layout runs before the entry is logged.
        View::layoutSubviews();
        log_.push_back("layout " + std::to_string(tag()));
    }

  protected:
    void didMoveToSuperview() override {
        // Runs after the move, so a present superview means the view was added and a null one that
        // it was taken out.
        log_.push_back((superview() ? "moved under " : "removed ") + std::to_string(tag()));
    }
    void didAddSubview(const std::shared_ptr<View>& view) override {
        log_.push_back("added " + std::to_string(view->tag()) + " to " + std::to_string(tag()));
    }
    void willRemoveSubview(const std::shared_ptr<View>& view) override {
        log_.push_back("removing " + std::to_string(view->tag()) + " from " +
                       std::to_string(tag()));
    }

  private:
    std::vector<std::string>& log_;
};

std::vector<int> tagsOf(const std::shared_ptr<View>& view) {
    std::vector<int> tags;
    for (const auto& subview : view->subviews())
        tags.push_back(subview->tag());
    return tags;
}

class ViewTest : public test::EnvironmentTest {
  protected:
    // A frameless view with the given tag, so subview order can be compared as a list of integers.
    std::shared_ptr<View> tagged(int tag) {
        auto view = View::initWithFrame({});
        view->setTag(tag);
        return view;
    }
};

TEST_F(ViewTest, SubviewOrderFollowsAddInsertAndReorder) {
    auto parent = tagged(0);
    auto one = tagged(1), two = tagged(2), three = tagged(3);
    parent->addSubview(one);
    parent->addSubview(two);
    parent->insertSubview(three, 0);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{3, 1, 2}));

    parent->addSubview(three);  // adding again brings it to the front
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{1, 2, 3}));
    parent->sendSubviewToBack(two);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 1, 3}));
    parent->bringSubviewToFront(two);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{1, 3, 2}));
    // The index counts positions in the order that still holds the view: in [1, 3, 2], view 1 goes
    // in at index 2, before 2, and its old place is then dropped, giving [3, 1, 2].
    parent->insertSubview(one, 2);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{3, 1, 2}));
}

TEST_F(ViewTest, MovingAViewTakesItFromItsOldSuperviewWithHooksInOrder) {
    std::vector<std::string> log;
    auto first = std::make_shared<HookedView>(log);
    auto second = std::make_shared<HookedView>(log);
    auto child = std::make_shared<HookedView>(log);
    first->setTag(1);
    second->setTag(2);
    child->setTag(3);
    first->addSubview(child);
    // Clears the hooks from the first add so only the move is compared.
    log.clear();

    // Adding a view that already has a superview takes it out there first: the old parent's
    // willRemove, the child's removal hook, its move hook, then the new parent's didAdd.
    second->addSubview(child);

    EXPECT_EQ(child->superview(), second);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(log, (std::vector<std::string>{"removing 3 from 1", "removed 3", "moved under 3",
                                             "added 3 to 2"}));
}

TEST_F(ViewTest, ParentOwnsItsSubviewsAndNothingOwnsItsParent) {
    auto parent = View::initWithFrame({});
    std::weak_ptr<View> child;
    {
        auto button = Button::buttonWithType(ButtonType::System);
        parent->addSubview(button);
        child = button;
    }
    // The local shared pointer is gone, so only the parent's subview list keeps the button alive.
    EXPECT_FALSE(child.expired());

    std::weak_ptr<View> watchedParent = parent;
    // Dropping the last outside owner frees the parent and its child with it, so the child holds
    // no owning reference back to its parent.
    parent.reset();
    EXPECT_TRUE(watchedParent.expired());
    EXPECT_TRUE(child.expired());
}

// Builds its content in its constructor, as the app's views do in their initialisers.
class HeaderLikeView : public View {
  public:
    // Subviews are added while the object is still being constructed, before any shared_ptr owns
    // it; the test below expects the superview link to hold once make_shared returns.
    HeaderLikeView() : View(Rect{0, 0, 375, 64}) {
        addSubview(button);
        button->setFrame({10, 20, 100, 30});
        button->addSubview(icon);
        icon->setFrame({5, 5, 9, 16});
        addSubview(button);  // again: still one subview
    }
    // Member initialisers run before the constructor body, so both views exist when it adds them.
    std::shared_ptr<View> button = View::initWithFrame({});
    std::shared_ptr<View> icon = View::initWithFrame({});
};

TEST_F(ViewTest, SubviewsAddedInAConstructorKnowTheirSuperviewOnceItIsOwned) {
    auto header = std::make_shared<HeaderLikeView>();

    EXPECT_EQ(header->subviews().size(), 1u);
    EXPECT_EQ(header->button->superview(), header);
    // The button at 10,20 plus the icon at 5,5 gives 15,25 in the root's coordinates.
    EXPECT_EQ(header->icon->convertPointToView({0, 0}, nullptr), (Point{15, 25}));
    // 16,26 lies inside the icon's 9 by 16 frame at 15,25, and the deepest view there is expected
    // back.
    EXPECT_EQ(header->hitTest({16, 26}), header->icon);
}

TEST_F(ViewTest, SubviewOutlivingItsSuperviewForgetsIt) {
    auto header = std::make_shared<HeaderLikeView>();
    auto icon = header->icon;

    header.reset();

    // Only the icon's own shared_ptr survives; the superview link does not keep the header alive
    // and reads null once it is freed.
    EXPECT_EQ(icon->superview(), nullptr);
    EXPECT_FALSE(icon->isDescendantOfView(nullptr));
    EXPECT_EQ(icon->convertPointToView({1, 1}, nullptr), (Point{1, 1}));  // its own root now
}

TEST_F(ViewTest, CannotBecomeItsOwnAncestor) {
    auto parent = tagged(1);
    auto child = tagged(2);
    parent->addSubview(child);

    // Both calls would make the parent its own ancestor and are expected to change nothing.
    child->addSubview(parent);
    parent->addSubview(parent);

    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_EQ(tagsOf(parent), std::vector<int>{2});
}

TEST_F(ViewTest, LayoutRunsTopDownOnlyWhereMarked) {
    std::vector<std::string> log;
    auto parent = std::make_shared<HookedView>(log);
    auto child = std::make_shared<HookedView>(log);
    parent->setTag(1);
    child->setTag(2);
    parent->addSubview(child);
    parent->layoutIfNeeded();
    // The first pass lays out the parent before the child, each once.
    EXPECT_EQ(log,
              (std::vector<std::string>{"moved under 2", "added 2 to 1", "layout 1", "layout 2"}));

    log.clear();
    parent->layoutIfNeeded();
    // Nothing is marked after the pass, so a second call runs no layout.
    EXPECT_TRUE(log.empty());

    child->setFrame({0, 0, 10, 10});  // a new size needs a new layout
    parent->layoutIfNeeded();
    // Only the child's layout runs: its size change marks the child, not the parent.
    EXPECT_EQ(log, std::vector<std::string>{"layout 2"});
}

struct ConversionCase {
    const char* name;
    Point inInner;
    Point inWindow;
};

// Combines the ViewTest fixture with one ConversionCase parameter per instance.
class ViewConversionTest : public ViewTest, public ::testing::WithParamInterface<ConversionCase> {};

// window > scroller (at 0,64, scrolled by 0,25) > inner (at 10,100)
TEST_P(ViewConversionTest, PointsConvertThroughFramesAndScrolledBounds) {
    auto window = View::initWithFrame({0, 0, 375, 667});
    auto scroller = View::initWithFrame({0, 64, 375, 603});
    auto inner = View::initWithFrame({10, 100, 50, 50});
    window->addSubview(scroller);
    scroller->addSubview(inner);
    // Scrolling the bounds by 25 moves the content up: inner's origin 10,100 shows at window y 64
    // + 100 - 25 = 139.
    scroller->setBounds({0, 25, 375, 603});

    EXPECT_EQ(inner->convertPointToView(GetParam().inInner, nullptr), GetParam().inWindow);
    EXPECT_EQ(inner->convertPointFromView(GetParam().inWindow, nullptr), GetParam().inInner);
    // Converts from the window into inner's space, the reverse direction of the first check.
    EXPECT_EQ(window->convertPointToView(GetParam().inWindow, inner.get()), GetParam().inInner);
}

INSTANTIATE_TEST_SUITE_P(Points, ViewConversionTest,
                         ::testing::Values(ConversionCase{"Origin", {0, 0}, {10, 139}},
                                           ConversionCase{"Inside", {5, 6}, {15, 145}},
                                           ConversionCase{"Outside", {-10, -139}, {0, 0}}),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) {
                             // Names each instance after its case, such as Origin, Inside or
                             // Outside.
                             return std::string(info.param.name);
                         });

TEST_F(ViewTest, BoundsSizeChangesAroundTheCentre) {
    auto view = View::initWithFrame({10, 10, 100, 50});
    view->setBounds({0, 0, 50, 30});
    // The centre stays at 60,35, so a 50 by 30 size puts the origin at 60 - 25, 35 - 15 = 35,20.
    EXPECT_EQ(view->frame(), (Rect{35, 20, 50, 30}));
    view->setCenter({100, 100});
    // Centre 100,100 with the same size gives origin 100 - 25, 100 - 15 = 75,85.
    EXPECT_EQ(view->frame(), (Rect{75, 85, 50, 30}));
}

TEST_F(ViewTest, ViewWithTagSearchesDepthFirstFromItself) {
    auto root = tagged(1);
    auto branch = tagged(2);
    auto deep = tagged(3);
    auto later = tagged(3);
    root->addSubview(branch);
    branch->addSubview(deep);
    root->addSubview(later);

    EXPECT_EQ(root->viewWithTag(1), root);
    // Two views carry tag 3; the one under branch is found first because branch was added before
    // later and the search goes depth first.
    EXPECT_EQ(root->viewWithTag(3), deep);
    EXPECT_EQ(root->viewWithTag(4), nullptr);
}

TEST_F(ViewTest, NextResponderIsTheControllerElseTheSuperview) {
    auto controller = std::make_shared<ViewController>();
    auto parent = View::initWithFrame({});
    auto child = View::initWithFrame({});
    parent->addSubview(child);

    EXPECT_EQ(child->nextResponder(), parent);
    child->setViewController(controller);
    // Once a controller is set it comes ahead of the superview.
    EXPECT_EQ(child->nextResponder(), controller);
}

class LoginView : public View {};

TEST_F(ViewTest, ClassNameIsTheDynamicTypesName) {
    std::shared_ptr<View> button = Button::buttonWithType(ButtonType::Custom);
    std::shared_ptr<View> login = std::make_shared<LoginView>();
    EXPECT_EQ(button->className(), "ui::Button");
    // A type in an unnamed namespace carries that scope in its expected name, so moving LoginView
    // changes the string.
    EXPECT_EQ(login->className(), "ui::(anonymous namespace)::LoginView");
}

}  // namespace
}  // namespace ui

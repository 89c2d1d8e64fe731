/*
 * Checks layout built with View::makeConstraints, where closures record constraints and
 * layoutIfNeeded solves them into frames. FormView remakes every constraint on each pass from the
 * screen's width and height scaled against a 375×667 design. It is checked against worked frames
 * on two screen sizes and for scrolling. A 300×200 root then serves smaller cases: solve order,
 * the attribute pairs that fix each axis, replacement, remaking during layout, label measuring and
 * weak references to other views.
 */
#include "platform/ui/Constraints.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

// A sign-in form in the app's manner: every length scales with the screen, elements sit in a
// scroll view, and the constraints are made again on every layout pass.
class FormView : public View {
  public:
    // Takes the main screen's bounds, which the test environment sets up before the view is made.
    FormView() : View(Screen::main().bounds()) {}

    // Must run before the first layout, because layoutSubviews constrains these subviews and sets
    // the scroll view's frame.
    void build() {
        addSubview(scroll);
        for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
                 logo, phoneIcon, phoneField, lineOne, passwordIcon, passwordField, lineTwo, eye,
                 login, forget, registration}) {
            scroll->addSubview(view);
        }
    }

    // Each length is a design number scaled by W/375 or H/667; for example the phone icon's left
    // is 46.5 at width 375 and 320 × 46.5 / 375 = 39.68 at width 320.
    void layoutSubviews() override {
        View::layoutSubviews();
        const double W = Screen::main().bounds().width;
        const double H = Screen::main().bounds().height;
        scroll->setFrame({0, 0, W, H});
        // Used by the registration bar, whose bottom is tied to the form outside the scroll view.
        auto form = shared_from_this();
        logo->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(W * 144 / 375);
            make.top().equalTo(H * 105 / 667);
            make.width().equalTo(W * 139.2 / 375);
            make.height().equalTo(H * 147.35 / 667);
        });
        phoneIcon->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(W * 46.5 / 375);
            // At the design size the logo's bottom is 105 + 147.35 = 252.35, and the offset of
            // 31.65 puts the icon's top at 284.
            make.top().equalTo(logo, Attribute::Bottom).offset(H * 31.65 / 667);
            make.size().equalTo(Size{W * 16 / 375, H * 24.5 / 667});
        });
        phoneField->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(W * 94.5 / 375);
            // The icon's centre is 284 + 12.25 = 296.25, so the 24-high field starts at y 284.25.
            make.centerY().equalTo(phoneIcon);
            // Full width minus two 41-point margins: 375 − 82 = 293 at the design size.
            make.width().equalTo(W - 2 * (W * 41 / 375));
            make.height().equalTo(H * 24 / 667);
        });
        lineOne->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(W * 94.5 / 375);
            // The field's bottom 308.25 plus 16 gives 324.25.
            make.top().equalTo(phoneField, Attribute::Bottom).offset(H * 16 / 667);
            make.width().equalTo(W * 241 / 375);
            make.height().equalTo(1);
        });
        passwordIcon->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(W * 46.5 / 375);
            // Tied to the phone icon, not to the line: 284 + 24.5 + 33 = 341.5.
            make.top().equalTo(phoneIcon, Attribute::Bottom).offset(H * 33 / 667);
            make.width().equalTo(W * 17.5 / 375);
            make.height().equalTo(H * 24.5 / 667);
        });
        passwordField->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(W * 94.5 / 375);
            make.centerY().equalTo(passwordIcon, Attribute::CenterY);
            make.width().equalTo(W * 200 / 375);
            make.height().equalTo(H * 24 / 667);
        });
        lineTwo->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(W * 94.5 / 375);
            make.top().equalTo(passwordField, Attribute::Bottom).offset(H * 16 / 667);
            make.width().equalTo(W * 241 / 375);
            make.height().equalTo(1);
        });
        eye->makeConstraints([&](ConstraintMaker& make) {
            // lineTwo's right edge is 94.5 + 241 = 335.5, and 14 more gives the eye's right at
            // 349.5, so x = 320.5. Its centre follows the password field's 353.75, so y = 346.25.
            make.right().equalTo(lineTwo, Attribute::Right).offset(14);
            make.centerY().equalTo(passwordField);
            make.width().equalTo(W * 29 / 375);
            make.height().equalTo(H * 15 / 667);
        });
        login->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(W * 41 / 375);
            // lineTwo's bottom 382.75 plus 16 gives 398.75.
            make.top().equalTo(lineTwo, Attribute::Bottom).offset(H * 16 / 667);
            make.width().equalTo(W * 292 / 375);
            make.height().equalTo(H * 47 / 667);
        });
        forget->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(login);
            make.top().equalTo(login, Attribute::Bottom).offset(H * 24 / 667);
            // A fixed, unscaled size, so it stays 120×20 on the small screen too.
            make.size().equalTo(Size{120, 20});
        });
        registration->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(0);
            // The form's bottom is 667 at the design size, and the bar is 45 high, so its top is
            // 622.
            make.bottom().equalTo(form);
            make.width().equalTo(W);
            make.height().equalTo(H * 45 / 667);
        });
    }

    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>();
    std::shared_ptr<ImageView> logo = std::make_shared<ImageView>();
    std::shared_ptr<ImageView> phoneIcon = std::make_shared<ImageView>();
    std::shared_ptr<TextField> phoneField = std::make_shared<TextField>();
    std::shared_ptr<Label> lineOne = std::make_shared<Label>();
    std::shared_ptr<ImageView> passwordIcon = std::make_shared<ImageView>();
    std::shared_ptr<TextField> passwordField = std::make_shared<TextField>();
    std::shared_ptr<Label> lineTwo = std::make_shared<Label>();
    std::shared_ptr<Button> eye = Button::buttonWithType(ButtonType::Custom);
    std::shared_ptr<Button> login = Button::buttonWithType(ButtonType::Custom);
    std::shared_ptr<Button> forget = Button::buttonWithType(ButtonType::Custom);
    std::shared_ptr<Button> registration = Button::buttonWithType(ButtonType::Custom);
};

// Expected frames for the checked elements; the logo has no entry.
struct FormFrames {
    Rect phoneIcon, phoneField, lineOne, passwordIcon, passwordField, lineTwo, eye, login, forget,
        registration;
};

struct ScreenCase {
    const char* name;
    Size screen;
    FormFrames expected;
};

class LayoutFormTest : public ::testing::TestWithParam<ScreenCase> {
  protected:
    // Built with the case's screen size when the fixture is made, before the test body creates the
    // FormView that reads the main screen.
    test::Environment environment{GetParam().screen};
};

// Uses a 0.01 tolerance because scaled lengths are not exact and the small-screen values are given
// to four decimals.
void expectNear(const Rect& actual, const Rect& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, 0.01);
    EXPECT_NEAR(actual.y, expected.y, 0.01);
    EXPECT_NEAR(actual.width, expected.width, 0.01);
    EXPECT_NEAR(actual.height, expected.height, 0.01);
}

TEST_P(LayoutFormTest, FormLandsWhereTheDesignPutsIt) {
    auto form = std::make_shared<FormView>();
    form->build();
    form->layoutIfNeeded();

    const FormFrames& e = GetParam().expected;
    expectNear(form->phoneIcon->frame(), e.phoneIcon, "phone icon");
    expectNear(form->phoneField->frame(), e.phoneField, "phone field");
    expectNear(form->lineOne->frame(), e.lineOne, "first line");
    expectNear(form->passwordIcon->frame(), e.passwordIcon, "password icon");
    expectNear(form->passwordField->frame(), e.passwordField, "password field");
    expectNear(form->lineTwo->frame(), e.lineTwo, "second line");
    expectNear(form->eye->frame(), e.eye, "eye");
    expectNear(form->login->frame(), e.login, "login");
    expectNear(form->forget->frame(), e.forget, "forget");
    expectNear(form->registration->frame(), e.registration, "registration bar");

    // Remaking the constraints on the next pass changes nothing.
    form->setNeedsLayout();
    form->layoutIfNeeded();
    expectNear(form->eye->frame(), e.eye, "eye after a second pass");
}

// In the small case the registration bar's height is 568 × 45 / 667 ≈ 38.3208, so its top is ≈
// 529.6792; the forget button keeps its 120×20.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutFormTest,
                         ::testing::Values(ScreenCase{"Design375x667",
                                                      {375, 667},
                                                      {{46.5, 284, 16, 24.5},
                                                       {94.5, 284.25, 293, 24},
                                                       {94.5, 324.25, 241, 1},
                                                       {46.5, 341.5, 17.5, 24.5},
                                                       {94.5, 341.75, 200, 24},
                                                       {94.5, 381.75, 241, 1},
                                                       {320.5, 346.25, 29, 15},
                                                       {41, 398.75, 292, 47},
                                                       {41, 469.75, 120, 20},
                                                       {0, 622, 375, 45}}},
                                           ScreenCase{"Small320x568",
                                                      {320, 568},
                                                      {{39.68, 241.8471, 13.6533, 20.8636},
                                                       {80.64, 242.0600, 250.0267, 20.4378},
                                                       {80.64, 276.1229, 205.6533, 1},
                                                       {39.68, 290.8126, 14.9333, 20.8636},
                                                       {80.64, 291.0255, 170.6667, 20.4378},
                                                       {80.64, 325.0885, 205.6533, 1},
                                                       {275.5467, 294.8576, 24.7467, 12.7736},
                                                       {34.9867, 339.7136, 249.1733, 40.0240},
                                                       {34.9867, 400.1754, 120, 20},
                                                       {0, 529.6792, 320, 38.3208}}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             // The case name becomes the test name's suffix.
                             return std::string(info.param.name);
                         });

// The default environment's screen must be 667 high for the bar's expected bottom below.
TEST(LayoutScrollTest, ContentTiedToAViewOutsideTheScrollViewStaysPutWhenScrolled) {
    test::Environment environment;
    auto form = std::make_shared<FormView>();
    form->build();
    form->layoutIfNeeded();
    // Both rects are converted with the same nullptr target, so the before and after values
    // compare in one coordinate space.
    const Rect loginBefore = form->login->convertRectToView(form->login->bounds(), nullptr);

    // Scrolling by 25 moves the login, whose chain of views lies inside the scroll view, up by 25.
    // The bar is tied to the form outside the scroll view, so it stays at the bottom.
    form->scroll->setContentOffset({0, 25}, true);
    form->layoutIfNeeded();

    const Rect loginAfter = form->login->convertRectToView(form->login->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(loginAfter.y, loginBefore.y - 25);
    const Rect bar = form->registration->convertRectToView(form->registration->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(bar.maxY(), 667);
}

class LayoutTest : public test::EnvironmentTest {
  protected:
    // A new view on the 300×200 root, with the given starting frame.
    std::shared_ptr<View> add(const Rect& frame = {}) {
        auto view = View::initWithFrame(frame);
        root->addSubview(view);
        return view;
    }

    std::shared_ptr<View> root = View::initWithFrame({0, 0, 300, 200});
};

// The follower is constrained first, yet it gets the leader's solved frame. The leader's centre is
// (150, 100) and its size 150×40, so its frame is (75, 80); the follower's left is 225 + 5 = 230.
TEST_F(LayoutTest, ViewsAreSolvedAfterTheViewsTheyReferTo) {
    auto follower = add();
    auto leader = add();
    follower->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(leader, Attribute::Right).offset(5);
        make.top().equalTo(leader);
        make.size().equalTo(leader);
    });
    leader->makeConstraints([&](ConstraintMaker& make) {
        make.center().equalTo(root);
        make.width().equalTo(root).multipliedBy(0.5);
        make.height().equalTo(40);
    });

    root->layoutIfNeeded();

    EXPECT_EQ(leader->frame(), (Rect{75, 80, 150, 40}));
    EXPECT_EQ(follower->frame(), (Rect{230, 80, 150, 40}));
}

struct AxisCase {
    const char* name;
    // Receives the root for cases that tie to it; the others ignore it.
    std::function<void(ConstraintMaker&, const std::shared_ptr<View>& root)> make;
    Rect expected;
};

class LayoutAxisTest : public LayoutTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(LayoutAxisTest, FrameComesFromTheGivenPairOnEachAxis) {
    // This starting frame is what remains on any axis the constraints leave open.
    auto view = add({7, 9, 30, 20});
    view->makeConstraints([&](ConstraintMaker& make) { GetParam().make(make, root); });
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LayoutAxisTest,
    ::testing::Values(AxisCase{"LeftAndRight",
                               [](ConstraintMaker& m, auto) {
                                   // Numbers without a view count from the superview's matching
                                   // edge: a right of −20 is 280, so the width is 270.
                                   m.left().equalTo(10);
                                   m.right().equalTo(-20);
                               },
                               {10, 9, 270, 20}},
                      AxisCase{"RightAndWidth",
                               [](ConstraintMaker& m, auto) {
                                   // Right at 290 with width 50 gives x 240.
                                   m.right().equalTo(-10);
                                   m.width().equalTo(50);
                               },
                               {240, 9, 50, 20}},
                      AxisCase{"CenterAndWidth",
                               [](ConstraintMaker& m, auto root) {
                                   // The root's centre 150 with width 100 gives x 100.
                                   m.centerX().equalTo(root);
                                   m.width().equalTo(100);
                               },
                               {100, 9, 100, 20}},
                      AxisCase{"LeftAndCenter",
                               [](ConstraintMaker& m, auto root) {
                                   m.left().equalTo(100);
                                   // The centre at 160 with the left at 100 gives the width 2 × 60
                                   // = 120.
                                   m.centerX().equalTo(root).offset(10);
                               },
                               {100, 9, 120, 20}},
                      AxisCase{"PositionAloneKeepsTheSize",
                               [](ConstraintMaker& m, auto) {
                                   // Bottom at 195 keeps height 20, so y is 175; right at 300
                                   // keeps width 30, so x is 270.
                                   m.bottom().equalTo(-5);
                                   m.right().equalTo(0);
                               },
                               {270, 175, 30, 20}},
                      AxisCase{"EdgesFillTheSuperview",
                               [](ConstraintMaker& m, auto root) { m.edges().equalTo(root); },
                               {0, 0, 300, 200}},
                      AxisCase{"SizeOfAnotherAttribute",
                               [](ConstraintMaker& m, auto root) {
                                   // The width is the root's height 200 × 0.25 = 50, and the
                                   // height is the root's width 300 − 290 = 10; the origin stays
                                   // (7, 9).
                                   m.width().equalTo(root, Attribute::Height).multipliedBy(0.25);
                                   m.height().equalTo(root, Attribute::Width).offset(-290);
                               },
                               {7, 9, 50, 10}}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, ALaterConstraintReplacesTheEarlierOneOfItsAttribute) {
    auto view = add();
    view->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(10);
        make.top().equalTo(10);
        make.size().equalTo(Size{20, 20});
    });
    // A second call adds to the earlier constraints: only left is replaced, while top and size
    // stay.
    view->makeConstraints([&](ConstraintMaker& make) { make.left().equalTo(50); });

    root->layoutIfNeeded();

    EXPECT_EQ(view->frame(), (Rect{50, 10, 20, 20}));
}

// Calls the base first, then makes its subview's constraints, as the sign-in forms do.
class RemakingView : public View {
  public:
    RemakingView() : View(Rect{0, 0, 300, 200}) {}
    void layoutSubviews() override {
        View::layoutSubviews();
        ++passes;
        // Remade on every pass, after the base class's layout.
        child->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(10);
            // The bottom is 200 − 20 = 180, and with height 40 the top is 140.
            make.bottom().equalTo(-20);
            make.size().equalTo(Size{30, 40});
        });
    }
    std::shared_ptr<View> child = View::initWithFrame({});
    int passes = 0;
};

TEST_F(LayoutTest, ConstraintsMadeDuringLayoutApplyInThatLayoutAndThenSettle) {
    auto view = std::make_shared<RemakingView>();
    view->addSubview(view->child);

    view->layoutIfNeeded();
    EXPECT_EQ(view->child->frame(), (Rect{10, 140, 30, 40}));

    const int passes = view->passes;
    // Constraints made during a layout must not leave the view needing another one, so this call
    // runs no further pass.
    view->layoutIfNeeded();
    EXPECT_EQ(view->passes, passes);
}

// With no width or height given, the label takes sizeThatFits({}). Its right edge is 300 − 10 =
// 290 and its centre sits at the root's 100.
TEST_F(LayoutTest, LabelWithoutASizeTakesItsTextsSizeAndFollowsChanges) {
    auto label = std::make_shared<Label>();
    label->setText("快速注册");
    root->addSubview(label);
    label->makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(-10);
        make.centerY().equalTo(root);
    });

    root->layoutIfNeeded();
    const Size measured = label->sizeThatFits({});
    ASSERT_GT(measured.width, 0);
    EXPECT_EQ(label->frame(), (Rect{290 - measured.width, 100 - measured.height / 2, measured.width,
                                    measured.height}));

    label->setText("快速注册快速注册");
    // No setNeedsLayout is called: the text change alone is expected to re-measure the label,
    // which keeps its right edge at 290.
    root->layoutIfNeeded();
    EXPECT_GT(label->frame().width, measured.width);
    EXPECT_DOUBLE_EQ(label->frame().maxX(), 290);
}

TEST_F(LayoutTest, WrappingLabelIsMeasuredAtItsSolvedWidth) {
    auto label = std::make_shared<Label>();
    label->setNumberOfLines(0);
    label->setText("一段很长的文字需要在较窄的宽度里换成好几行才能完整显示出来");
    root->addSubview(label);
    label->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(0);
        make.top().equalTo(0);
        make.width().equalTo(100);
    });

    // numberOfLines 0 lets the text wrap, so the height comes from measuring at the solved width
    // of 100.
    root->layoutIfNeeded();

    EXPECT_EQ(label->frame().height, label->sizeThatFits({100, 0}).height);
    EXPECT_GT(label->frame().height, 2 * label->sizeThatFits({}).height);
}

TEST_F(LayoutTest, ConstraintsHoldTheirViewsWeakly) {
    auto view = add();
    std::weak_ptr<View> other;
    {
        auto temporary = add({0, 0, 10, 10});
        other = temporary;
        view->makeConstraints(
            [&](ConstraintMaker& make) { make.left().equalTo(temporary, Attribute::Right); });
        temporary->removeFromSuperview();
    }
    // Expired once the scope ends, so the constraint held no owning reference to the removed view.
    EXPECT_TRUE(other.expired());
    root->layoutIfNeeded();  // the constraint to the vanished view is ignored
    // With its only horizontal constraint dropped, the view keeps its starting x of 0.
    EXPECT_EQ(view->frame().x, 0);
}

}  // namespace
}  // namespace ui

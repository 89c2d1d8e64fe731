/*
 * Checks where a tap lands: tap(root, point) returns the receiving view or a refusal reason, and
 * each case states what a user would expect under covering views, hidden, faded or non-interactive
 * views, disabled controls and gesture recognizers. Every case builds a fresh Scene, lets its
 * arrange step change it, taps, and then compares the receiver, the refusal text and the events
 * the counter recorded. A second fixture checks that taps on text fields move the keyboard focus
 * between them and that a tap on empty space keeps it.
 */
#include "platform/ui/TouchDispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

// Records, in order, which button events and recogniser actions ran, so a case can tell a button
// tap from a container tap.
class Counter {
  public:
    void touchDown() { events.push_back("TouchDown"); }
    void touchUpInside() { events.push_back("TouchUpInside"); }
    void tapped() { events.push_back("tapped"); }
    std::vector<std::string> events;
};

// A root with a container (which may get a tap recogniser) holding a button; a tap at (50, 30)
// lands on the button unless something covers it.
struct Scene {
    // The button spans x 10 to 110 and y 10 to 50 inside a 200 by 100 container, so (50, 30) falls
    // on both, while (150, 80) is in the container beside the button.
    Scene() {
        root->addSubview(container);
        container->addSubview(button);
        button->setFrame({10, 10, 100, 40});
        button->addTarget(counter, &Counter::touchDown, ControlEvent::TouchDown);
        button->addTarget(counter, &Counter::touchUpInside, ControlEvent::TouchUpInside);
    }
    // The cover is added to root after the container, so it sits above the button across the whole
    // container area.
    void coverButtonWith(const std::shared_ptr<View>& cover) {
        cover->setFrame({0, 0, 200, 100});
        root->addSubview(cover);
    }
    // The recogniser is kept in a field so a case can disable it afterwards.
    void addRecognizerToContainer() {
        recognizer = TapGestureRecognizer::initWithTarget(counter, &Counter::tapped);
        container->addGestureRecognizer(recognizer);
    }

    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    std::shared_ptr<View> root = View::initWithFrame({0, 0, 320, 480});
    std::shared_ptr<View> container = View::initWithFrame({0, 0, 200, 100});
    std::shared_ptr<Button> button = Button::buttonWithType(ButtonType::Custom);
    std::shared_ptr<TapGestureRecognizer> recognizer;
};

enum class Receiver { Button, Container, Nothing };

struct TapCase {
    const char* name;
    std::function<void(Scene&)> arrange;
    Point point;
    Receiver receiver;
    std::string refusal;
    std::vector<std::string> events;
};

class TouchTest : public ::testing::TestWithParam<TapCase> {
  protected:
    test::Environment environment;
};

TEST_P(TouchTest, DeliversTheTapToWhatAUserWouldTouch) {
    const TapCase& c = GetParam();
    Scene scene;
    c.arrange(scene);

    TapResult result = tap(scene.root, c.point);

    switch (c.receiver) {
        case Receiver::Button:
            EXPECT_EQ(result.receiver, scene.button);
            break;
        case Receiver::Container:
            EXPECT_EQ(result.receiver, scene.container);
            break;
        case Receiver::Nothing:
            EXPECT_EQ(result.receiver, nullptr);
            break;
    }
    EXPECT_EQ(result.refusal, c.refusal);
    EXPECT_EQ(scene.counter->events, c.events);
    // Whatever the outcome, the button must not stay highlighted after the tap.
    EXPECT_FALSE(scene.button->isHighlighted());
}

const std::vector<std::string> kButtonTapped{"TouchDown", "TouchUpInside"};

// A plain view takes the touch even with no handler, so nothing receives it. Hidden, nearly
// transparent and non-interactive covers are skipped, and labels and image views pass the touch on
// unless an image view has interaction turned on. A disabled button swallows the tap instead of
// passing it to the container's recogniser; a hidden one lets the recogniser fire. Narrowing the
// container to 40 wide puts x 50 outside it, so the button part beyond cannot be hit, and x 500
// lies past the 320-wide root.
INSTANTIATE_TEST_SUITE_P(
    HitTesting, TouchTest,
    ::testing::Values(
        TapCase{"UncoveredButton", [](Scene&) {}, {50, 30}, Receiver::Button, "", kButtonTapped},
        TapCase{"CoveredByAPlainView",
                [](Scene& s) { s.coverButtonWith(View::initWithFrame({})); },
                {50, 30},
                Receiver::Nothing,
                "no receiver",
                {}},
        TapCase{"CoveredByAHiddenView",
                [](Scene& s) {
                    auto cover = View::initWithFrame({});
                    cover->setHidden(true);
                    s.coverButtonWith(cover);
                },
                {50, 30},
                Receiver::Button,
                "",
                kButtonTapped},
        TapCase{"CoveredByATransparentView",
                [](Scene& s) {
                    auto cover = View::initWithFrame({});
                    cover->setAlpha(0.01);
                    s.coverButtonWith(cover);
                },
                {50, 30},
                Receiver::Button,
                "",
                kButtonTapped},
        TapCase{"CoveredByANonInteractiveView",
                [](Scene& s) {
                    auto cover = View::initWithFrame({});
                    cover->setUserInteractionEnabled(false);
                    s.coverButtonWith(cover);
                },
                {50, 30},
                Receiver::Button,
                "",
                kButtonTapped},
        TapCase{"LabelOverTheButtonPassesTheTouch",
                [](Scene& s) { s.coverButtonWith(std::make_shared<Label>()); },
                {50, 30},
                Receiver::Button,
                "",
                kButtonTapped},
        TapCase{"ImageViewOverTheButtonPassesTheTouch",
                [](Scene& s) { s.coverButtonWith(std::make_shared<ImageView>()); },
                {50, 30},
                Receiver::Button,
                "",
                kButtonTapped},
        TapCase{"ImageViewWithInteractionTakesTheTouch",
                [](Scene& s) {
                    auto cover = std::make_shared<ImageView>();
                    cover->setUserInteractionEnabled(true);
                    s.coverButtonWith(cover);
                },
                {50, 30},
                Receiver::Nothing,
                "no receiver",
                {}},
        TapCase{"DisabledButtonSwallowsTheTouch",
                [](Scene& s) {
                    s.addRecognizerToContainer();
                    s.button->setEnabled(false);
                },
                {50, 30},
                Receiver::Nothing,
                "disabled control",
                {}},
        TapCase{"HiddenButtonLetsTheContainerHaveIt",
                [](Scene& s) {
                    s.addRecognizerToContainer();
                    s.button->setHidden(true);
                },
                {50, 30},
                Receiver::Container,
                "",
                {"tapped"}},
        TapCase{"ButtonWinsOverItsAncestorsRecognizer",
                [](Scene& s) { s.addRecognizerToContainer(); },
                {50, 30},
                Receiver::Button,
                "",
                kButtonTapped},
        TapCase{"RecognizerFiresBesideTheButton",
                [](Scene& s) { s.addRecognizerToContainer(); },
                {150, 80},
                Receiver::Container,
                "",
                {"tapped"}},
        TapCase{"DisabledRecognizerDoesNotFire",
                [](Scene& s) {
                    s.addRecognizerToContainer();
                    s.recognizer->setEnabled(false);
                },
                {150, 80},
                Receiver::Nothing,
                "no receiver",
                {}},
        TapCase{"ButtonPartOutsideItsSuperviewCannotBeTapped",
                [](Scene& s) {
                    s.container->setFrame({0, 0, 40, 100});
                },
                {50, 30},
                Receiver::Nothing,
                "no receiver",
                {}},
        TapCase{"NothingOutsideTheRoot",
                [](Scene&) {},
                {500, 30},
                Receiver::Nothing,
                "no view under the point",
                {}}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

class TouchTextFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root->addSubview(field);
        field->setFrame({0, 0, 200, 40});
        root->addSubview(other);
        other->setFrame({0, 100, 200, 40});
    }

    test::Environment environment;
    std::shared_ptr<View> root = View::initWithFrame({0, 0, 320, 480});
    std::shared_ptr<TextField> field = std::make_shared<TextField>();
    std::shared_ptr<TextField> other = std::make_shared<TextField>();
};

// The field covers y 0 to 40 and the other y 100 to 140; y 300 hits only root, which has no
// receiver and leaves the focus where it is.
TEST_F(TouchTextFieldTest, TapOnAFieldBeginsEditingAndATapElsewhereKeepsIt) {
    EXPECT_EQ(tap(root, {10, 10}).receiver, field);
    EXPECT_TRUE(field->isFirstResponder());

    TapResult outside = tap(root, {10, 300});
    EXPECT_EQ(outside.receiver, nullptr);
    EXPECT_TRUE(field->isFirstResponder());

    // A tap on another field moves the focus there.
    tap(root, {10, 110});
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(other->isFirstResponder());
}

}  // namespace
}  // namespace ui

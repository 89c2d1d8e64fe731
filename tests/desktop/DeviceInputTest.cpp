/*
 * Checks how DeviceInput turns desktop input events (finger presses, wheel scrolls, typed text,
 * editing keys and device turns) into touches, scrolling, text field edits, focus moves and
 * orientation changes. The fixture gives each test the main run loop, a shown 375 × 667 key window
 * and a fresh DeviceInput. Tests build views in that window, feed events through handle, and check
 * both its return value, which tells whether the event did anything, and the state the views end
 * up in. Small builders make one event of each kind, and parameterised cases cover how the wheel
 * chooses between nested scroll views.
 */
#include "platform/desktop/DeviceInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "tests/desktop/DesktopTestScene.h"
#include "tests/support/TestEnvironment.h"

namespace desktop {
namespace {

using testing::showKeyWindow;
using testing::TouchLog;
using Kind = InputEvent::Kind;

// Each builder sets the kind and its own fields; the event's other fields keep InputEvent's
// defaults.
InputEvent wheelAt(ui::Point point, ui::Point delta) {
    InputEvent event;
    event.kind = Kind::Wheel;
    event.point = point;
    event.delta = delta;
    return event;
}

InputEvent typing(const std::string& text) {
    InputEvent event;
    event.kind = Kind::Text;
    event.text = text;
    return event;
}

InputEvent key(EditingKey editingKey) {
    InputEvent event;
    event.kind = Kind::Key;
    event.key = editingKey;
    return event;
}

InputEvent turn(Turn way) {
    InputEvent event;
    event.kind = Kind::Rotate;
    event.turn = way;
    return event;
}

// Members are set up in declaration order, so the window is already key and visible before any
// event reaches the input.
class DeviceInputTest : public ::test::EnvironmentTest {
  protected:
    ns::RunLoop& loop = ns::RunLoop::main();
    std::shared_ptr<ui::Window> window = showKeyWindow();
    DeviceInput input;
};

// The loop's clock is advanced by hand: down at 2, move at 2 + 0.25 = 2.25, and up at 2.5 at a new
// point, which is logged as a move to (10, 60) at 2.5 followed by the end at 2.5.
TEST_F(DeviceInputTest, FingerMakesOneTouchStampedWithTheMainLoopsClock) {
    auto log = std::make_shared<TouchLog>();
    log->setFrame({0, 0, 375, 667});
    window->addSubview(log);

    loop.advance(2);
    EXPECT_TRUE(input.handle(InputEvent::finger(Kind::FingerDown, {10, 20})));
    loop.advance(0.25);
    EXPECT_TRUE(input.handle(InputEvent::finger(Kind::FingerMove, {10, 40})));
    // Lifting somewhere else is a last move there, then the end.
    loop.advance(0.25);
    EXPECT_TRUE(input.handle(InputEvent::finger(Kind::FingerUp, {10, 60})));
    // A finger that is not down neither moves nor lifts.
    EXPECT_FALSE(input.handle(InputEvent::finger(Kind::FingerMove, {10, 80})));
    EXPECT_FALSE(input.handle(InputEvent::finger(Kind::FingerUp, {10, 80})));

    using Phase = ui::TouchPhase;
    const std::vector<TouchLog::Entry> expected = {{Phase::Began, 2, {10, 20}},
                                                   {Phase::Moved, 2.25, {10, 40}},
                                                   {Phase::Moved, 2.5, {10, 60}},
                                                   {Phase::Ended, 2.5, {10, 60}}};
    EXPECT_EQ(log->entries, expected);
    // The hit view is the log, because it covers the whole window where the finger went down.
    EXPECT_EQ(input.lastHitView(), log);
}

// A second down ends the first touch before beginning a new one, giving Began, Ended, Began,
// Ended, and after the final up no finger is down.
TEST_F(DeviceInputTest, ASecondFingerDownLiftsTheFirst) {
    auto log = std::make_shared<TouchLog>();
    log->setFrame({0, 0, 375, 667});
    window->addSubview(log);

    input.handle(InputEvent::finger(Kind::FingerDown, {10, 20}));
    input.handle(InputEvent::finger(Kind::FingerDown, {30, 40}));
    input.handle(InputEvent::finger(Kind::FingerUp, {30, 40}));

    using Phase = ui::TouchPhase;
    std::vector<Phase> phases;
    for (const auto& entry : log->entries)
        phases.push_back(entry.phase);
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Began, Phase::Ended, Phase::Began, Phase::Ended}));
    EXPECT_FALSE(input.isFingerDown());
}

// A vertical list holding, 100 points down, a horizontal strip of pages.
struct WheelCase {
    const char* name;
    ui::Point listStart;
    ui::Point stripStart;
    ui::Point point;
    ui::Point delta;
    bool handled;
    ui::Point listEnd;
    ui::Point stripEnd;
};

class DeviceInputWheelTest : public DeviceInputTest,
                             public ::testing::WithParamInterface<WheelCase> {};

TEST_P(DeviceInputWheelTest, ScrollsTheDeepestViewUnderThePointThatCanMove) {
    const auto& c = GetParam();
    auto list = ui::ScrollView::initWithFrame({0, 0, 375, 667});
    list->setContentSize({375, 2000});
    // The strip holds three pages of 375 points, so its furthest sideways offset is 1125 − 375 =
    // 750; the list's furthest downward offset is 2000 − 667 = 1333.
    auto strip = ui::ScrollView::initWithFrame({0, 100, 375, 100});
    strip->setContentSize({1125, 100});
    list->addSubview(strip);
    window->addSubview(list);
    list->setContentOffset(c.listStart);
    strip->setContentOffset(c.stripStart);

    EXPECT_EQ(input.handle(wheelAt(c.point, c.delta)), c.handled);

    EXPECT_EQ(list->contentOffset(), c.listEnd);
    EXPECT_EQ(strip->contentOffset(), c.stripEnd);
}

// At (100, 150) the point is over the strip, yet a downward delta moves the list because the strip
// cannot scroll vertically; 1300 + 80 is held at 1333 and still counts as handled, while a move
// that changes nothing, up at the top or sideways at 750, returns false.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceInputWheelTest,
    ::testing::Values(
        WheelCase{
            "DownOverTheListMovesIt", {0, 0}, {0, 0}, {100, 400}, {0, 40}, true, {0, 40}, {0, 0}},
        WheelCase{"DownOverTheStripMovesTheList",
                  {0, 0},
                  {0, 0},
                  {100, 150},
                  {0, 40},
                  true,
                  {0, 40},
                  {0, 0}},
        WheelCase{"SidewaysOverTheStripMovesTheStrip",
                  {0, 0},
                  {0, 0},
                  {100, 150},
                  {60, 0},
                  true,
                  {0, 0},
                  {60, 0}},
        WheelCase{
            "UpAtTheTopMovesNothing", {0, 0}, {0, 0}, {100, 400}, {0, -40}, false, {0, 0}, {0, 0}},
        WheelCase{"StopsAtTheEnd", {0, 1300}, {0, 0}, {100, 400}, {0, 80}, true, {0, 1333}, {0, 0}},
        WheelCase{"SidewaysPastTheStripsEndMovesNothing",
                  {0, 0},
                  {750, 0},
                  {100, 150},
                  {60, 0},
                  false,
                  {0, 0},
                  {750, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Limits its field to four UTF-16 units and counts the keystrokes it is asked about.
class CappingDelegate : public ui::TextFieldDelegate {
  public:
    // The length after the edit is the current UTF-16 units minus the replaced length plus the
    // replacement's units; "12😀" is four units because the emoji takes two, so a following "3"
    // would make five and is refused.
    bool shouldChangeCharactersInRange(const std::shared_ptr<ui::TextField>& field, size_t,
                                       size_t length, const std::string& replacement) override {
        ++asked;
        return ns::utf16Length(field->text()) - length + ns::utf16Length(replacement) <= 4;
    }
    bool textFieldShouldReturn(const std::shared_ptr<ui::TextField>&) override {
        ++returns;
        return true;
    }

    int asked = 0;
    int returns = 0;
};

TEST_F(DeviceInputTest, KeyboardEditsTheFieldBeingEditedOneKeystrokeAtATime) {
    auto field = ui::TextField::initWithFrame({20, 100, 300, 40});
    auto delegate = std::make_shared<CappingDelegate>();
    field->setDelegate(delegate);
    window->addSubview(field);

    // With no field being edited, typing goes nowhere and handle says so.
    EXPECT_FALSE(input.handle(typing("x"))) << "no field is being edited";
    EXPECT_EQ(field->text(), "");

    ASSERT_TRUE(field->becomeFirstResponder());
    // The text is offered one character at a time, so the delegate is asked four times and the
    // emoji counts as a single keystroke.
    EXPECT_TRUE(input.handle(typing("12😀3")));
    EXPECT_EQ(delegate->asked, 4);
    EXPECT_EQ(field->text(), "12😀") << "the last keystroke went over the cap";

    EXPECT_TRUE(input.handle(key(EditingKey::Backspace)));
    EXPECT_EQ(field->text(), "12");
    // The arrows move the insertion point, as far as the text goes; typing goes in there.
    EXPECT_FALSE(input.handle(key(EditingKey::Right))) << "already at the end";
    EXPECT_FALSE(input.handle(key(EditingKey::Delete)));
    EXPECT_TRUE(input.handle(key(EditingKey::Left)));
    EXPECT_EQ(field->insertionPoint(), 1u);
    EXPECT_TRUE(input.handle(typing("x")));
    EXPECT_EQ(field->text(), "1x2");
    // Backspace removes the "x" at 1, leaving "12" with the point at 1, and Right brings it back
    // to 2.
    EXPECT_TRUE(input.handle(key(EditingKey::Backspace)));
    EXPECT_TRUE(input.handle(key(EditingKey::Right)));
    EXPECT_EQ(field->insertionPoint(), 2u);
    EXPECT_EQ(field->text(), "12");
    EXPECT_TRUE(input.handle(key(EditingKey::Return)));
    EXPECT_EQ(delegate->returns, 1);
}

// Tab order follows position on screen, top to bottom and then left to right, not the order the
// fields were added; the hidden field and the field under the plain view are skipped, and the walk
// wraps around past the last field.
TEST_F(DeviceInputTest, TabAndShiftTabMoveEditingThroughTheFieldsAFingerCouldReach) {
    auto top = ui::TextField::initWithFrame({20, 100, 300, 40});
    auto bottom = ui::TextField::initWithFrame({20, 300, 300, 40});
    auto middleRight = ui::TextField::initWithFrame({200, 200, 150, 40});
    auto middleLeft = ui::TextField::initWithFrame({20, 200, 150, 40});
    auto hidden = ui::TextField::initWithFrame({20, 250, 300, 40});
    hidden->setHidden(true);
    // A field of a screen beneath the one shown.
    auto covered = ui::TextField::initWithFrame({20, 400, 300, 40});
    for (const auto& field : {top, bottom, middleRight, middleLeft, hidden, covered})
        window->addSubview(field);
    // Added last, this plain view lies over the field at y 400, so a finger could not reach that
    // field.
    window->addSubview(ui::View::initWithFrame({0, 380, 375, 100}));

    ASSERT_TRUE(top->becomeFirstResponder());
    auto walk = [&](EditingKey way) {
        std::vector<std::shared_ptr<ui::TextField>> visited;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(input.handle(key(way)));
            visited.push_back(std::dynamic_pointer_cast<ui::TextField>(window->firstResponder()));
        }
        return visited;
    };
    using Fields = std::vector<std::shared_ptr<ui::TextField>>;
    EXPECT_EQ(walk(EditingKey::Tab), (Fields{middleLeft, middleRight, bottom, top}));
    EXPECT_EQ(walk(EditingKey::BackTab), (Fields{bottom, middleRight, middleLeft, top}));
}

// Allows every orientation.
class TurningDelegate : public ui::ApplicationDelegate {
  public:
    bool didFinishLaunchingWithOptions(ui::Application&,
                                       const std::map<std::string, std::string>&) override {
        return true;
    }
    unsigned supportedInterfaceOrientationsForWindow(ui::Application&, ui::Window*) override {
        return 0xff;
    }
};

TEST_F(DeviceInputTest, TurnsTheDeviceAQuarterEachWay) {
    auto& application = ui::Application::shared();
    // The delegate is set on the shared application, which consults it for the orientations it
    // allows.
    application.setDelegate(std::make_shared<TurningDelegate>());
    using O = ui::Orientation;

    std::vector<O> leftwards;
    // Four left quarter-turns from Portrait pass through LandscapeLeft, PortraitUpsideDown and
    // LandscapeRight and come back to Portrait.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(input.handle(turn(Turn::Left)));
        leftwards.push_back(application.deviceOrientation());
    }
    EXPECT_EQ(leftwards, (std::vector<O>{O::LandscapeLeft, O::PortraitUpsideDown, O::LandscapeRight,
                                         O::Portrait}));

    // One right turn from Portrait gives LandscapeRight; the interface follows the device, and the
    // window swaps its width and height.
    input.handle(turn(Turn::Right));
    EXPECT_EQ(application.deviceOrientation(), O::LandscapeRight);
    EXPECT_EQ(application.interfaceOrientation(), O::LandscapeRight);
    EXPECT_EQ(window->bounds().size(), (ui::Size{667, 375})) << "the window took the new shape";
}

}  // namespace
}  // namespace desktop

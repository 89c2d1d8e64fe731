/*
 * Checks how PhoneWindow turns SDL's desktop input into the phone's InputEvents, on SDL's
 * display-less dummy driver. The fixture opens a window at scale 0.5 and finds SDL's push, flush
 * and ticks functions in the library the window's module already loaded. It then empties the
 * queue, so each case starts with none of the window's own startup events. deliver pushes each SDL
 * event stamped with the current ticks and reads back whatever the window makes of it. The
 * parameterised cases compare these results, written as text by describe, against expected
 * sequences; separate tests cover fitting the display, first showing and event times.
 */
#include "platform/desktop/PhoneWindow.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"

namespace desktop {
namespace {

// The SDL that the window's module opened: the program links no display library of its own, so
// the test reaches SDL's event queue by the library's name once a window is open.
struct SdlQueue {
    // Each pointer has the type of SDL's own declaration, so calls through it match the library's
    // signature; it stays null when not found.
    decltype(&SDL_PushEvent) push = nullptr;
    decltype(&SDL_FlushEvents) flush = nullptr;
    decltype(&SDL_GetTicks) ticks = nullptr;
};

const SdlQueue& sdl() {
    static const SdlQueue queue = [] {
        SdlQueue found;
        // RTLD_NOLOAD gives a handle only if SDL is already mapped. The static is built once, so
        // the first call must come after a window has opened.
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        // All three pointers stay null; SetUp's assertion reports this.
        if (!library) return found;
        found.push = reinterpret_cast<decltype(&SDL_PushEvent)>(dlsym(library, "SDL_PushEvent"));
        found.flush = reinterpret_cast<decltype(&SDL_FlushEvents)>(dlsym(library, "SDL_FlushEvents"));
        found.ticks = reinterpret_cast<decltype(&SDL_GetTicks)>(dlsym(library, "SDL_GetTicks"));
        return found;
    }();
    return queue;
}

// The window on SDL's display-less driver (a 1024 × 768 screen), at half a pixel a point: what SDL
// hands it becomes the phone's input.
class PhoneWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string whyNot;
        PhoneWindow::Options options;
        // With half a pixel per point, each window pixel maps to two points: pixel (100, 200)
        // becomes point (200, 400).
        options.scale = 0.5;
        window = PhoneWindow::open(options, whyNot);
        ASSERT_TRUE(window) << whyNot;
        ASSERT_TRUE(sdl().push && sdl().flush && sdl().ticks) << "SDL is not open";
        // Drops what opening the window queued, so a case sees only its own events.
        sdl().flush(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        window.reset();
        unsetenv("SDL_VIDEODRIVER");
    }

    std::vector<InputEvent> deliver(const std::vector<SDL_Event>& events) {
        for (auto event : events) {
            // Stamps each event with SDL's clock, which the window turns into event times;
            // EventTimesKeepTheirOrderAndNeverLieAhead checks these.
            event.common.timestamp = sdl().ticks();
            sdl().push(&event);
        }
        // A zero timeout collects only what is already queued.
        return window->waitForEvents(0);
    }

    std::unique_ptr<PhoneWindow> window;
};

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    // Value-initialisation zeroes every field the helper leaves unset.
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event keyDown(SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event wheel(float x, float y, int pointerX, int pointerY) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseX = x;
    event.wheel.preciseY = y;
    event.wheel.mouseX = pointerX;
    event.wheel.mouseY = pointerY;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

SDL_Event textInput(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most size − 1 bytes into the zeroed buffer, so the text stays terminated.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

SDL_Event focusLost() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return event;
}

// One event as text, for comparing whole sequences.
std::string describe(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    const auto point = [&](const ui::Point& p) {
        char text[64];
        // %g drops trailing zeros, giving "200,400" and "-20,80".
        std::snprintf(text, sizeof text, "%g,%g", p.x, p.y);
        return std::string(text);
    };
    switch (event.kind) {
        case Kind::FingerDown:
            return "down " + point(event.point);
        case Kind::FingerMove:
            return "move " + point(event.point);
        case Kind::FingerUp:
            return "up " + point(event.point);
        case Kind::Wheel:
            return "wheel " + point(event.point) + " by " + point(event.delta);
        case Kind::Text:
            return "text " + event.text;
        case Kind::Key:
            // Keys are written as their enum number, matching the kBackspace-style strings below.
            return "key " + std::to_string(static_cast<int>(event.key));
        case Kind::Rotate:
            return event.turn == Turn::Left ? "turn left" : "turn right";
        case Kind::Screenshot:
            return "screenshot";
        case Kind::Quit:
            return "quit";
    }
    return "?";
}

struct TranslationCase {
    const char* name;
    std::function<std::vector<SDL_Event>()> events;
    std::vector<std::string> input;
};

class PhoneWindowTranslationTest : public PhoneWindowTest,
                                   public ::testing::WithParamInterface<TranslationCase> {};

TEST_P(PhoneWindowTranslationTest, TurnsDesktopInputIntoThePhones) {
    std::vector<std::string> described;
    for (const auto& event : deliver(GetParam().events()))
        described.push_back(describe(event));
    EXPECT_EQ(described, GetParam().input);
}

// Built by the same cast that describe uses, so expected and actual text agree.
const auto kBackspace = std::to_string(static_cast<int>(EditingKey::Backspace));
const auto kReturn = std::to_string(static_cast<int>(EditingKey::Return));
const auto kTab = std::to_string(static_cast<int>(EditingKey::Tab));
const auto kBackTab = std::to_string(static_cast<int>(EditingKey::BackTab));

INSTANTIATE_TEST_SUITE_P(
    Cases, PhoneWindowTranslationTest,
    ::testing::Values(
        TranslationCase{"LeftButtonIsOneFingerInPoints",
                        [] {
                            // Motion before the press and after the release gives nothing. (100,
                            // 300) while held becomes move 200,600, and a release at (101, 400)
                            // becomes up 202,800.
                            return std::vector{
                                mouseMotion(10, 10),
                                mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200),
                                mouseMotion(100, 300),
                                mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 101, 400),
                                mouseMotion(50, 50)};
                        },
                        {"down 200,400", "move 200,600", "up 202,800"}},
        TranslationCase{"OtherButtonsAreNoFinger",
                        [] {
                            // The right button and motion while it is held produce no events.
                            return std::vector{
                                mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 200),
                                mouseMotion(100, 300),
                                mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 300)};
                        },
                        {}},
        TranslationCase{"WheelTurnedAwayShowsWhatLiesAbove",
                        [] {
                            // The pointer is doubled by the scale. A vertical notch becomes −40
                            // points and a horizontal notch +40: (0, 1) gives (0, −40), and (−0.5,
                            // −2) gives (−20, 80).
                            return std::vector{wheel(0, 1, 200, 400), wheel(-0.5, -2, 0, 0)};
                        },
                        {"wheel 400,800 by 0,-40", "wheel 0,0 by -20,80"}},
        TranslationCase{"TypedTextAndEditingKeys",
                        [] {
                            // Text passes through, keypad Enter becomes Return and Shift+Tab
                            // becomes BackTab. Plain 'a' and Ctrl+Backspace produce nothing, so
                            // seven events give five.
                            return std::vector{
                                textInput("张三"),      keyDown(SDLK_BACKSPACE),
                                keyDown(SDLK_KP_ENTER), keyDown(SDLK_TAB),
                                keyDown(SDLK_TAB, KMOD_LSHIFT),
                                keyDown(SDLK_a),        keyDown(SDLK_BACKSPACE, KMOD_LCTRL)};
                        },
                        {"text 张三", "key " + kBackspace, "key " + kReturn, "key " + kTab,
                         "key " + kBackTab}},
        TranslationCase{"ControlArrowsTurnTheDeviceAndScreenshotKeys",
                        [] {
                            // Either Ctrl key with Left or Right turns the device; F12 and Ctrl+S
                            // both ask for a screenshot.
                            return std::vector{keyDown(SDLK_LEFT, KMOD_LCTRL),
                                               keyDown(SDLK_RIGHT, KMOD_RCTRL), keyDown(SDLK_F12),
                                               keyDown(SDLK_s, KMOD_LCTRL)};
                        },
                        {"turn left", "turn right", "screenshot", "screenshot"}},
        TranslationCase{"LosingTheFocusLiftsTheFingerWhereItWas",
                        [] {
                            // Losing the focus lifts the held finger at its last point, (60, 80) →
                            // 120,160. The motion afterwards gives nothing because no button is
                            // down.
                            return std::vector{
                                mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 20),
                                mouseMotion(60, 80), focusLost(), mouseMotion(90, 90)};
                        },
                        {"down 40,40", "move 120,160", "up 120,160"}},
        TranslationCase{"ClosingQuits",
                        [] {
                            SDL_Event quit{};
                            quit.type = SDL_QUIT;
                            return std::vector{quit};
                        },
                        {"quit"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhoneWindowFitTest, ShrinksTheScreenToFitTheDisplay) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string whyNot;
    // Default options give no scale, so the window fits the dummy 768-pixel-high display: 768 /
    // 667 ≈ 1.151 pixels per point.
    auto window = PhoneWindow::open({}, whyNot);
    ASSERT_TRUE(window) << whyNot;
    EXPECT_LT(window->scale(), 2);
    EXPECT_DOUBLE_EQ(window->scale(), 768.0 / 667);
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
}

TEST_F(PhoneWindowTest, AppearsWithItsFirstPicture) {
    // The window stays hidden until present gives it a first picture.
    EXPECT_FALSE(window->isShown());
    auto shown = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    shown->setBackgroundColor(ui::Color::white());
    window->present(*shown);
    EXPECT_TRUE(window->isShown());
}

TEST_F(PhoneWindowTest, EventTimesKeepTheirOrderAndNeverLieAhead) {
    auto events = deliver({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1),
                           mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1)});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_GE(events[0].time, 0);
    EXPECT_LE(events[0].time, events[1].time);
    // No event time may be later than the window's own clock.
    EXPECT_LE(events[1].time, window->now());
}

}  // namespace
}  // namespace desktop

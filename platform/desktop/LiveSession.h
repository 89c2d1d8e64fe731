#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/desktop/DeviceInput.h"
#include "platform/desktop/EventSource.h"
#include "platform/desktop/FrameSink.h"

namespace ui {
class Window;
}

namespace desktop {

// Runs the launched application live, for a person: input from an event source, pictures to a
// frame sink, time from the real clock.
//
// The main loop keeps its manual clock, and the session moves it with the source's real clock:
// before each event to the event's time (so a touch's timestamps are those of the person's
// hand), and after each turn to the present. Timers, animations and video therefore run at
// real speed, and everything below the source is the code that scripts and tests drive.
//
// A push, pop, presentation or dismissal starts with its first picture, as an animation on a
// phone starts with the frame that holds it: the clock does not run over the time a turn that
// began one spent building the screens and drawing that picture, and moves on with the real
// clock from there. So a transition is drawn for all its time however busy the machine is,
// and the window ignores the touches of all that time too: the second click of a double click
// that set off a push never lands on the screen arriving, however late its event is read.
//
// The sink is shown the screen after the first turn and then whenever it may have changed:
// input was handled, the main loop ran posted work or fired timers (replies, page and video
// frames, gliding content), or something is drawn moving (see ui::Motion), so that motion is
// shown at the turn rate, the display's. A turn without any of these presents nothing.
class LiveSession {
  public:
    static constexpr const char* kDuringTransition = "(a transition is drawn: no touch is taken)\n";

    struct Options {
        // Where screenshots go; created when the first is taken.
        std::filesystem::path screenshotFolder = "screenshots";
        double screenshotScale = 2;
        // Optional: writes the screen's description beside each screenshot (NAME.txt).
        std::function<std::string(ui::Window&)> describeScreen;
        // The longest wait for input in one turn, so that time keeps moving.
        double turnInterval = 1.0 / 60;
        // Where the session says what it did (screenshots); null for nowhere.
        std::ostream* messages = nullptr;
    };

    // The application must have been launched on the main loop's manual clock.
    LiveSession(EventSource& source, FrameSink& sink, Options options);
    ~LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    // Turns until a Quit event arrives or `stop()` holds after a turn.
    void run(const std::function<bool()>& stop = nullptr);
    // One turn: the events that arrive within `waitSeconds` of real time, handled in order,
    // then time up to the present and the screen if it changed. False once Quit arrived.
    bool turn(double waitSeconds);

    // Writes a PNG of the key window into the screenshot folder (the next free
    // "screenshot-NNN.png"); its path, or empty when there is no window or the file cannot be
    // written. A description taken while a transition is drawn ends with `kDuringTransition`.
    std::filesystem::path takeScreenshot();

    DeviceInput& input() { return input_; }
    // How many times the sink has been shown the screen.
    uint64_t framesPresented() const { return framesPresented_; }

  private:
    void bringClockTo(double sourceTime);
    // The clock goes on from where it is: the source's present is its time now.
    void holdClock();
    void present();

    EventSource& source_;
    FrameSink& sink_;
    Options options_;
    DeviceInput input_;
    // The main loop's clock minus the source's, fixed when the session starts.
    double clockOffset_ = 0;
    uint64_t workSeen_ = 0;
    bool wasMoving_ = false;
    uint64_t framesPresented_ = 0;
    bool quit_ = false;
};

}  // namespace desktop

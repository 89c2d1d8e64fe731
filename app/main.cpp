// The application on a desktop.
//
//   vantoro [--scale S] [--screenshots DIR] [--seconds N] [--server URL] [--verbose]
//       Opens the phone's screen in a window when a display is available (X11 or Wayland), S
//       pixels a point (2 by default, less when it would not fit the display), and runs until
//       the window is closed (or for N seconds). The mouse is a finger, the wheel scrolls, the
//       keyboard types; F12 or Ctrl+S writes a screenshot into DIR ("out/screenshots" by
//       default) with the screen's description beside it; Ctrl+Left/Right turns the device.
//       Without a display (X11 or Wayland; SDL's off-screen and dummy drivers count only when
//       SDL_VIDEODRIVER names them) it says so and runs headless as below.
//   vantoro --headless [--seconds N] [--out DIR] [--server URL] [--verbose]
//       Runs the app for N seconds (8 by default); each time the screen changes, writes
//       DIR/NNN.png (DIR is "out" by default) and logs its name and, at debug level, the
//       screen's description.
//   vantoro --headless --script FILE --snapshots DIR [--server URL]
//       Runs the script against the app on the manual clock, in the sandbox $VANTORO_HOME
//       (kept afterwards) or, when it is not set, a fresh temporary one; the exit status is the
//       script's (0 when every step passed). The script mode is the program vantoro_script
//       beside this one (app/script/main.cpp), which this one becomes with the same arguments.
//
// Everything the program writes goes through the log (platform/foundation/Log.h); --verbose
// (or VANTORO_VERBOSE=1) adds its debug lines.
//
// Live runs (window and headless) keep the main loop's manual clock and move it with real
// time, so the app runs on the same code that scripts and tests drive. Only the window plays
// a video's sound.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/AppWiring.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/HeadlessSource.h"
#include "platform/desktop/LiveSession.h"
#include "platform/desktop/PhoneWindow.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogStream.h"
#include "platform/media/AudioOutput.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenReader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// The shortest real time between two looks at the screen in a headless run.
constexpr double kLookInterval = 0.2;
constexpr double kDefaultHeadlessSeconds = 8;

struct Arguments {
    bool headless = false;
    bool verbose = false;
    std::optional<std::string> script;
    std::string snapshots = ".";
    std::optional<std::string> server;
    std::optional<double> seconds;
    std::string out = "out";
    double scale = 2;
    std::string screenshots = "out/screenshots";
};

void usage() {
    ns::log(ns::LogLevel::Error,
            "usage: vantoro [--scale S] [--screenshots DIR] [--seconds N] [--server URL] "
            "[--verbose]\n"
            "       vantoro --headless [--seconds N] [--out DIR] [--server URL] [--verbose]\n"
            "       vantoro --headless --script FILE --snapshots DIR [--server URL] [--verbose]");
}

std::optional<double> positiveNumber(const std::string& text, bool zeroAllowed) {
    std::istringstream in(text);
    double value = 0;
    if (!(in >> value) || !in.eof() || value < 0 || (!zeroAllowed && value == 0)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--headless") {
            arguments.headless = true;
            continue;
        }
        if (flag == "--verbose") {
            arguments.verbose = true;
            continue;
        }
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        if (flag == "--script") {
            arguments.script = value;
        } else if (flag == "--snapshots") {
            arguments.snapshots = value;
        } else if (flag == "--server") {
            arguments.server = value;
        } else if (flag == "--out") {
            arguments.out = value;
        } else if (flag == "--screenshots") {
            arguments.screenshots = value;
        } else if (flag == "--seconds") {
            arguments.seconds = positiveNumber(value, true);
            if (!arguments.seconds) return std::nullopt;
        } else if (flag == "--scale") {
            auto scale = positiveNumber(value, false);
            if (!scale) return std::nullopt;
            arguments.scale = *scale;
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

// Becomes the script mode's program, found beside this one, with the same arguments.
int runScript(char** argv) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto program = (error ? std::filesystem::path(argv[0]) : self).parent_path() /
                         "vantoro_script";
    execv(program.c_str(), argv);
    ns::log(ns::LogLevel::Error, "vantoro: cannot run " + program.string() + ": " +
                                     std::strerror(errno));
    return 1;
}

// A headless run's pictures: each different screen written to a numbered PNG, its name logged
// and, for a developer, the screen as a tree of views.
class PrintingSink : public desktop::FrameSink {
  public:
    explicit PrintingSink(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
    }

    void present(ui::Window& window) override {
        const auto screen = render::describeWindow(window);
        if (screen == shown_) return;
        shown_ = screen;
        std::ostringstream name;
        name << std::setw(3) << std::setfill('0') << frames_++ << ".png";
        const auto png = folder_ / name.str();
        std::ostringstream line;
        line << "picture " << png.string() << " at " << std::fixed << std::setprecision(1)
             << ns::RunLoop::main().now() << " s";
        render::renderWindowToPng(window, png, 2);
        ns::log(line.str());
        ns::log(ns::LogLevel::Debug, screen);
    }

  private:
    std::filesystem::path folder_;
    std::string shown_;
    int frames_ = 0;
};

// Launches the app on the manual clock, which the session moves with real time.
bool launchLive(int argc, char** argv, const Arguments& arguments) {
    ns::RunLoop::main().useManualClock(0);
    if (arguments.server) pointAppAt(*arguments.server);
    wireApp();
    return ui::Application::shared().applicationMain(argc, argv, kAppDelegateClassName, false) ==
           0;
}

void endLive() {
    ui::Application::shared().terminate();
    ns::RunLoop::main().runPending();
}

int runLive(int argc, char** argv, const Arguments& arguments, desktop::EventSource& source,
            desktop::FrameSink& sink, desktop::LiveSession::Options options) {
    if (!launchLive(argc, argv, arguments)) return 1;
    {
        desktop::LiveSession session(source, sink, std::move(options));
        session.run();
    }
    endLive();
    return 0;
}

int runHeadless(int argc, char** argv, const Arguments& arguments) {
    // Nobody listens to a run without a window.
    media::AudioOutput::setDevicesAllowed(false);
    desktop::HeadlessSource source(arguments.seconds.value_or(kDefaultHeadlessSeconds));
    PrintingSink sink(arguments.out);
    desktop::LiveSession::Options options;
    options.turnInterval = kLookInterval;
    return runLive(argc, argv, arguments, source, sink, options);
}

// Closes the window's run after a number of seconds, when asked to.
class TimedWindowSource : public desktop::EventSource {
  public:
    TimedWindowSource(desktop::EventSource& window, std::optional<double> seconds)
        : window_(window), seconds_(seconds) {}

    std::vector<desktop::InputEvent> waitForEvents(double timeoutSeconds) override {
        auto events = window_.waitForEvents(timeoutSeconds);
        if (seconds_ && window_.now() >= *seconds_) {
            desktop::InputEvent quit;
            quit.time = window_.now();
            events.push_back(quit);
        }
        return events;
    }
    double now() const override { return window_.now(); }
    void interrupt() override { window_.interrupt(); }

  private:
    desktop::EventSource& window_;
    std::optional<double> seconds_;
};

int runWindow(int argc, char** argv, const Arguments& arguments) {
    desktop::PhoneWindow::Options windowOptions;
    const auto screen = ui::Screen::main().bounds();
    windowOptions.width = static_cast<int>(screen.width);
    windowOptions.height = static_cast<int>(screen.height);
    windowOptions.scale = arguments.scale;
    std::string whyNot;
    std::unique_ptr<desktop::PhoneWindow> window;
    try {
        window = desktop::PhoneWindow::open(windowOptions, whyNot);
    } catch (const ns::ModuleError& error) {
        whyNot = error.what();
    }
    if (!window) {
        ns::log(ns::LogLevel::Debug, "no window: " + whyNot);
        std::ostringstream line;
        line << "no display: running headless for "
             << arguments.seconds.value_or(kDefaultHeadlessSeconds) << " s, pictures in "
             << arguments.out << "/";
        ns::log(line.str());
        return runHeadless(argc, argv, arguments);
    }
    const auto screenshots = std::filesystem::absolute(arguments.screenshots);
    std::ostringstream line;
    line << "Vantoro window: " << windowOptions.width << " x " << windowOptions.height
         << " points at " << window->scale() << " pixels a point. Mouse: finger; wheel: "
         << "scroll; F12 or Ctrl+S: screenshot into " << screenshots.string()
         << "; Ctrl+Left/Right: turn the device.";
    ns::log(line.str());
    ns::LogStream messages(ns::LogLevel::Info);
    desktop::LiveSession::Options options;
    options.screenshotFolder = screenshots;
    options.screenshotScale = arguments.scale;
    options.describeScreen = [](ui::Window& shown) { return render::describeWindow(shown); };
    options.messages = &messages;
    TimedWindowSource source(*window, arguments.seconds);
    return runLive(argc, argv, arguments, source, *window, options);
}

}  // namespace

int main(int argc, char** argv) {
    auto arguments = parse(argc, argv);
    if (!arguments) {
        usage();
        return 2;
    }
    if (arguments->verbose) ns::setLogVerbose(true);
    if (arguments->script) return runScript(argv);
    if (arguments->headless) return runHeadless(argc, argv, *arguments);
    return runWindow(argc, argv, *arguments);
}

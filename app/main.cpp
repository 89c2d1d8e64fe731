// The headless application.
//
//   vantoro --headless --script FILE --snapshots DIR [--server URL]
//       Runs the script against the app on the manual clock, in the sandbox $VANTORO_HOME
//       (kept afterwards) or, when it is not set, a fresh temporary one; the exit status is the
//       script's (0 when every step passed).
//   vantoro [--headless] [--seconds N] [--out DIR] [--server URL]
//       Runs the app on the real clock for N seconds (8 by default); each time the screen
//       changes, prints its description and writes DIR/NNN.png (DIR is "out" by default).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/automation/AppDriver.h"
#include "platform/automation/ScreenReader.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#if __has_include("app/frame/AppClasses.h")
#include "app/frame/AppClasses.h"
#define VANTORO_HAS_APP_CLASSES 1
#endif

namespace {

constexpr const char* kDelegateClassName = "AppDelegate";
// The shortest real time between two looks at the screen.
constexpr double kLookInterval = 0.2;

struct Arguments {
    std::optional<std::string> script;
    std::string snapshots = ".";
    std::optional<std::string> server;
    double seconds = 8;
    std::string out = "out";
};

void usage() {
    std::cerr << "usage: vantoro --headless --script FILE --snapshots DIR [--server URL]\n"
                 "       vantoro [--headless] [--seconds N] [--out DIR] [--server URL]\n";
}

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--headless") continue;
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
        } else if (flag == "--seconds") {
            std::istringstream in(value);
            if (!(in >> arguments.seconds) || arguments.seconds < 0) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

void registerClasses() {
#ifdef VANTORO_HAS_APP_CLASSES
    registerAppClasses();
#endif
}

// The app reads its server address from the environment when nothing overrides it.
void pointAppAt(const std::string& serverBaseUrl) {
    setenv("VANTORO_SERVER_BASE_URL", serverBaseUrl.c_str(), 1);
}

int runScript(const Arguments& arguments) {
    automation::AppDriver::Options options;
    options.delegateClassName = kDelegateClassName;
    options.serverBaseUrl = arguments.server.value_or("");
    options.registerClasses = registerClasses;
    options.applyServerBaseUrl = pointAppAt;
    // A script may run twice on one sandbox, and its files are there to inspect afterwards.
    if (const char* home = std::getenv("VANTORO_HOME"); home && *home) options.sandbox = home;
    automation::AppDriver driver(options);
    if (!driver.launch()) {
        std::cerr << "vantoro: no application delegate class named " << kDelegateClassName << "\n";
        return 1;
    }
    automation::ScriptRunner runner(driver, arguments.snapshots, std::cerr);
    return runner.runFile(*arguments.script);
}

int runWatching(int argc, char** argv, const Arguments& arguments) {
    auto& loop = ns::RunLoop::main();
    loop.useRealClock();
    if (arguments.server) pointAppAt(*arguments.server);
    registerClasses();
    auto& application = ui::Application::shared();
    if (application.applicationMain(argc, argv, kDelegateClassName, false) != 0) return 1;

    std::error_code ignored;
    std::filesystem::create_directories(arguments.out, ignored);
    std::string shown;
    int frames = 0;
    const double end = loop.now() + arguments.seconds;
    for (bool first = true; first || loop.now() < end; first = false) {
        if (!first) loop.waitUntil([] { return false; }, kLookInterval);
        loop.runPending();
        auto window = application.keyWindow();
        const auto screen = window ? automation::describeWindow(*window) : "(no window)\n";
        if (screen == shown) continue;
        shown = screen;
        std::ostringstream name;
        name << std::setw(3) << std::setfill('0') << frames++ << ".png";
        const auto png = std::filesystem::path(arguments.out) / name.str();
        std::cout << "--- " << png.string() << " at " << std::fixed << std::setprecision(1)
                  << loop.now() << " s\n"
                  << screen << std::flush;
        if (window) render::renderWindowToPng(*window, png, 2);
    }
    application.resetForTesting();
    loop.runPending();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto arguments = parse(argc, argv);
    if (!arguments) {
        usage();
        return 2;
    }
    return arguments->script ? runScript(*arguments) : runWatching(argc, argv, *arguments);
}

// The script mode, a program of its own so that the app itself carries nothing of the platform
// stand-ins a script runs in; `vantoro --headless --script ...` hands its run to this program.
//
//   vantoro_script [--headless] --script FILE --snapshots DIR [--server URL] [--verbose]
//       Runs the script against the app on the manual clock, in the sandbox $VANTORO_HOME
//       (kept afterwards) or, when it is not set, a fresh temporary one; the exit status is the
//       script's (0 when every step passed).

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/AppWiring.h"
#include "platform/automation/AppDriver.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/automation/testing/PlatformEnvironment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogStream.h"

namespace {

struct Arguments {
    std::string script;
    std::string snapshots = ".";
    std::optional<std::string> server;
};

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    bool scriptGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--headless") continue;
        if (flag == "--verbose") {
            ns::setLogVerbose(true);
            continue;
        }
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        if (flag == "--script") {
            arguments.script = value;
            scriptGiven = true;
        } else if (flag == "--snapshots") {
            arguments.snapshots = value;
        } else if (flag == "--server") {
            arguments.server = value;
        } else {
            return std::nullopt;
        }
    }
    if (!scriptGiven) return std::nullopt;
    return arguments;
}

int runScript(const Arguments& arguments) {
    automation::AppDriver::Options options;
    options.delegateClassName = kAppDelegateClassName;
    options.serverBaseUrl = arguments.server.value_or("");
    options.registerClasses = wireApp;
    options.applyServerBaseUrl = pointAppAt;
    // A script may run twice on one sandbox, and its files are there to inspect afterwards.
    std::optional<std::filesystem::path> sandbox;
    if (const char* home = std::getenv("VANTORO_HOME"); home && *home) sandbox = home;
    automation::testing::PlatformEnvironment environment(ui::Size{375, 667}, sandbox);
    automation::AppDriver driver(environment, options);
    if (!driver.launch()) {
        ns::log(ns::LogLevel::Error, std::string("vantoro: no application delegate class named ") +
                                         kAppDelegateClassName);
        return 1;
    }
    ns::LogStream errors(ns::LogLevel::Error);
    automation::ScriptRunner runner(driver, arguments.snapshots, errors);
    return runner.runFile(arguments.script);
}

}  // namespace

int main(int argc, char** argv) {
    auto arguments = parse(argc, argv);
    if (!arguments) {
        ns::log(ns::LogLevel::Error,
                "usage: vantoro --headless --script FILE --snapshots DIR [--server URL] "
                "[--verbose]");
        return 2;
    }
    return runScript(*arguments);
}

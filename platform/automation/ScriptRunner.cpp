/*
 * Runs automation scripts line by line. Each non-blank, non-comment line is split into a command
 * word and a trimmed argument, then mapped onto an `AppDriver` call or a list step from
 * ListDriver. A step's empty string means it passed. `run` stops at the first failure and reports
 * it with the screen's description. The only state kept between lines is how many answers each
 * route's waits have asked for.
 */
#include "platform/automation/ScriptRunner.h"

#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>

#include "platform/foundation/RegularFile.h"
#include "platform/automation/AppDriver.h"
#include "platform/automation/ListDriver.h"
#include "platform/render/ScreenReader.h"
#include "platform/core/RunLoop.h"

namespace automation {

namespace {

// This limit is real time, shared by wait-text, wait-request and wait-content, and is also printed
// in their failure messages as whole seconds.
constexpr double kWaitSeconds = 10;

// Strips spaces, tabs and line ends from both sides; text made only of these becomes "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The whole text must be one number: "2" and "0.5" parse, but "2s" fails because reading stops
// before the end, and "" fails the extraction.
std::optional<double> parseNumber(const std::string& text) {
    std::istringstream in(text);
    double number = 0;
    if (!(in >> number) || !in.eof()) return std::nullopt;
    return number;
}

}  // namespace

ScriptRunner::ScriptRunner(AppDriver& driver, std::filesystem::path snapshotsFolder,
                           std::ostream& errors)
    : driver_(driver), snapshotsFolder_(std::move(snapshotsFolder)), errors_(errors) {}

// `number` counts every line read, skipped ones included, so the reported line number matches the
// script's own line.
int ScriptRunner::run(std::istream& script) {
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        ++number;
        const auto command = trimmed(line);
        // Comments are recognised after trimming, so an indented "# note" is skipped as well.
        if (command.empty() || command.front() == '#') continue;
        const auto failure = runCommand(command);
        if (failure.empty()) continue;
        // The screen is described at the moment of failure, so the report shows what the failing
        // step actually saw.
        errors_ << "script line " << number << " failed: " << command << "\n  " << failure
                << "\nscreen:\n"
                << driver_.describeScreen() << std::flush;
        return 1;
    }
    return 0;
}

// A file that cannot be read fails like a failing step (1) without running anything.
int ScriptRunner::runFile(const std::filesystem::path& script) {
    const auto text = ns::readRegularFile(script);
    if (!text) {
        errors_ << "cannot read the script " << script.string() << "\n";
        return 1;
    }
    std::istringstream in(*text);
    return run(in);
}

// The command is everything up to the first space. Commands are matched by exact string, and an
// unknown word only fails after the list commands have also been tried.
std::string ScriptRunner::runCommand(const std::string& line) {
    const auto space = line.find(' ');
    const auto command = line.substr(0, space);
    const auto argument = space == std::string::npos ? "" : trimmed(line.substr(space + 1));

    if (command == "wait-text") {
        if (driver_.waitForText(argument, kWaitSeconds)) return "";
        return "no visible view showed " + quoted(argument) + " within " +
               std::to_string(static_cast<int>(kWaitSeconds)) + " s";
    }
    if (command == "tap-text" || command == "tap") return driver_.tapText(argument);
    if (command == "double-tap") {
        auto located = driver_.locate(argument);
        return located ? driver_.doubleTap(located.view) : located.failure;
    }
    if (command == "long-press") {
        // A trailing number is taken as the hold time only when it parses. "long-press Save 2"
        // holds "Save" for 2 s, while "long-press Log in" parses "in", fails, and holds "Log in"
        // for the default 1 s.
        std::string target = argument;
        double seconds = 1;
        if (auto space = argument.rfind(' '); space != std::string::npos) {
            if (auto number = parseNumber(argument.substr(space + 1))) {
                seconds = *number;
                target = trimmed(argument.substr(0, space));
            }
        }
        auto located = driver_.locate(target);
        return located ? driver_.longPress(located.view, seconds) : located.failure;
    }
    if (command == "drag") {
        std::istringstream in(argument);
        double x1, y1, x2, y2, seconds;
        if (!(in >> x1 >> y1 >> x2 >> y2 >> seconds) || seconds < 0) {
            return "expected: drag X1 Y1 X2 Y2 SECONDS";
        }
        driver_.drag({x1, y1}, {x2, y2}, seconds);
        return "";
    }
    if (command == "swipe") {
        static const std::map<std::string, SwipeWay> ways{{"left", SwipeWay::Left},
                                                          {"right", SwipeWay::Right},
                                                          {"up", SwipeWay::Up},
                                                          {"down", SwipeWay::Down}};
        // With no space the whole argument is the direction, and "swipe left" strokes from the
        // screen. "swipe up on #list" leaves "on #list" after trimming, so "#list" is located and
        // used as the start.
        const auto wayEnd = argument.find(' ');
        auto way = ways.find(argument.substr(0, wayEnd));
        if (way == ways.end()) return "expected: swipe left|right|up|down [on VIEW]";
        if (wayEnd == std::string::npos) return driver_.swipe(way->second);
        const auto rest = trimmed(argument.substr(wayEnd));
        if (!rest.starts_with("on ")) return "expected: swipe left|right|up|down [on VIEW]";
        auto located = driver_.locate(trimmed(rest.substr(3)));
        return located ? driver_.swipe(way->second, located.view) : located.failure;
    }
    if (command == "type") {
        // Only the field name is trimmed, and the text keeps its inner spaces. "type Name = Ann
        // Lee" types "Ann Lee" into "Name".
        const auto equals = argument.find(" = ");
        if (equals == std::string::npos) return "expected: type FIELD = TEXT";
        return driver_.typeInto(trimmed(argument.substr(0, equals)), argument.substr(equals + 3));
    }
    if (command == "advance") {
        const auto seconds = parseNumber(argument);
        if (!seconds || *seconds < 0) return "expected a number of seconds, not " + quoted(argument);
        driver_.advance(*seconds);
        return "";
    }
    if (command == "pause") {
        const auto seconds = parseNumber(argument);
        if (!seconds || *seconds < 0) return "expected a number of seconds, not " + quoted(argument);
        // The time itself is what is waited for; the loop runs meanwhile.
        static_cast<void>(ns::RunLoop::main().waitUntil([] { return false; }, *seconds));
        return "";
    }
    if (command == "wait-request") {
        // The counter is raised before waiting, so the first wait for a route needs 1 answer since
        // launch and the second needs 2. A failed wait still counts, so the next wait for that
        // route asks for one more.
        const auto wanted = ++awaitedRequests_[argument];
        if (driver_.waitForRequests(argument, wanted, kWaitSeconds)) return "";
        return "request " + quoted(argument) + " number " + std::to_string(wanted) +
               " was not answered within " + std::to_string(static_cast<int>(kWaitSeconds)) +
               " s (answered: " + std::to_string(driver_.answeredRequests(argument)) + ")";
    }
    if (command == "wait-content") {
        if (driver_.waitForContent(kWaitSeconds)) return "";
        return "pictures or web pages were still loading after " +
               std::to_string(static_cast<int>(kWaitSeconds)) + " s";
    }
    if (command == "rotate") {
        static const std::map<std::string, ui::Orientation> orientations{
            {"portrait", ui::Orientation::Portrait},
            {"landscape-left", ui::Orientation::LandscapeLeft},
            {"landscape-right", ui::Orientation::LandscapeRight},
        };
        auto orientation = orientations.find(argument);
        if (orientation == orientations.end()) {
            return "expected portrait, landscape-left or landscape-right, not " + quoted(argument);
        }
        driver_.rotate(orientation->second);
        return "";
    }
    if (command == "pick-image") {
        if (argument.empty()) return "expected: pick-image FILE";
        return driver_.pickImage(argument);
    }
    if (command == "choose") {
        if (argument.empty()) return "expected: choose ACTION-TITLE";
        return driver_.choose(argument);
    }
    if (command == "snapshot") {
        if (argument.empty()) return "expected a snapshot name";
        // "snapshot home" writes home.png directly inside the snapshots folder.
        const auto png = snapshotsFolder_ / (argument + ".png");
        return driver_.snapshot(png) ? "" : "could not write " + png.string();
    }
    if (command == "expect-text") return driver_.expectText(argument);
    if (command == "expect-no-text") {
        // This step passes only when nothing visible shows the text.
        auto view = driver_.findVisible(argument);
        return view ? quoted(argument) + " is shown by " + describeFrame(*view) : "";
    }
    if (auto listStep = runListCommand(command, argument)) return *listStep;
    return "unknown command " + quoted(command);
}

std::optional<std::string> ScriptRunner::runListCommand(const std::string& command,
                                                        const std::string& argument) {
    if (command == "tap-row" || command == "tap-item") {
        std::istringstream in(argument);
        int section = 0, index = 0;
        // Exactly two integers and nothing but whitespace after them: "tap-row 0 3" passes,
        // "tap-row 0 3 x" gets the usage message.
        if (!(in >> section >> index) || !(in >> std::ws).eof()) {
            return "expected: " + command + (command == "tap-row" ? " SECTION ROW" : " SECTION ITEM");
        }
        return command == "tap-row" ? tapRow(driver_, section, index)
                                    : tapItem(driver_, section, index);
    }
    // An empty argument is passed through as is, which picks the list without a locator (see
    // ListDriver.h).
    if (command == "pull-to-refresh") return pullToRefresh(driver_, argument);
    if (command == "scroll-to-end") return scrollToEnd(driver_, argument);
    // `nullopt` tells `runCommand` that the word is not a list step, so it can report an unknown
    // command.
    return std::nullopt;
}

}  // namespace automation

#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>

namespace automation {

class AppDriver;

// Runs a script against a launched application, one command a line; blank lines and lines
// starting with "#" are skipped. VIEW names a view by what it shows ("登录"), by its
// accessibility identifier ("#login"), or either with "@N" for the N-th match in reading order
// ("更多@2"); a view scrolled out of sight is scrolled into view before it is touched. Every
// touch is a real sequence routed by hit testing.
//
//   wait-text VIEW          pump the main loop (at most 10 s of real time) until VIEW is visible
//   tap VIEW                tap it (tap-text is the same)
//   double-tap VIEW         two taps 0.1 s apart
//   long-press VIEW [SECONDS]
//                           hold a finger on it (1 s unless given)
//   drag X1 Y1 X2 Y2 SECONDS
//                           move a finger between two window points over SECONDS
//   swipe left|right|up|down [on VIEW]
//                           a quick stroke from VIEW's centre, or the screen's
//   type FIELD = TEXT       tap the text field whose placeholder or text is FIELD (or #ID) and
//                           type TEXT
//   advance SECONDS         advance the manual clock
//   pause SECONDS           pump the main loop for SECONDS of real time, the clock standing
//                           still: what runs outside the app (the web engine's processes)
//                           settles, and can be measured from outside meanwhile
//   wait-request ROUTE      pump until another request with that "route" was answered: the
//                           n-th wait for a route waits for n answers since launch
//   wait-content            pump (at most 10 s) until no picture is loading and every visible web
//                           view has loaded and drawn its page into the picture a snapshot takes
//   rotate portrait|landscape-left|landscape-right
//                           turn the simulated device (the interface follows if it may)
//   pick-image FILE         with an image picker on screen, tap the photo FILE (a file name in
//                           its folder, or a file that is copied there first)
//   choose ACTION-TITLE     tap the action of that title in the action sheet or alert on screen
//   snapshot NAME           write NAME.png of the screen into the snapshots folder
//   expect-text VIEW        VIEW is visible
//   expect-no-text VIEW     VIEW is not visible
//   tap-row SECTION ROW     scroll the frontmost table to that row and tap it
//   tap-item SECTION ITEM   scroll the frontmost grid to that item and tap it
//   pull-to-refresh [TEXT|#ID]
//                           pull the list (the frontmost with a refresh header, or the one
//                           around the view named) down until its header refreshes
//   scroll-to-end [TEXT|#ID]
//                           drag the list up until its end is in view: the one around the view
//                           named, or without a name the largest list on screen that can still
//                           scroll down (the frontmost among equals); fails when no list can, or
//                           when the list did not move
//
// Time: the main loop runs on the manual clock, which `advance` moves. The waits (wait-text,
// wait-request, wait-content) also let it run forward while the application has nothing else
// to do (no posted work, no request in flight, no background job, no picture or web page
// loading): the clock then jumps to the next timer or delayed perform, so animations, paging
// and delays end on their own and a script never needs `advance` for them. While something is
// on its way from outside the clock stands still, so the time limits of requests are real.
//
// The first failing step stops the script: its line number, the line, the reason and the
// screen's description go to the error stream.
class ScriptRunner {
  public:
    ScriptRunner(AppDriver& driver, std::filesystem::path snapshotsFolder, std::ostream& errors);

    // 0 when every step passed, 1 otherwise.
    int run(std::istream& script);
    // 1 (with a message) when the file cannot be read.
    int runFile(const std::filesystem::path& script);

    // One command line: "" when it passed, otherwise why not.
    std::string runCommand(const std::string& line);

  private:
    // The list steps (see ListDriver.h); nothing when `command` is not one of them.
    std::optional<std::string> runListCommand(const std::string& command,
                                              const std::string& argument);

    AppDriver& driver_;
    std::filesystem::path snapshotsFolder_;
    std::ostream& errors_;
    // Per route, how many answers the waits so far have asked for.
    std::map<std::string, size_t> awaitedRequests_;
};

}  // namespace automation

#pragma once

#include <glib.h>

#include <functional>
#include <memory>
#include <vector>

namespace web {

// Runs the default GLib main context (where the engine delivers its events) from the program's
// main loop, without ever blocking it.
//
// The program calls `pump` after every pass of its main loop: it dispatches what the context
// has ready, within a small time budget, and notes the context's descriptors and next timeout.
// When the main loop has nothing to do it waits in `waitIdle`, which polls those descriptors on
// the main thread, so the engine's work runs the moment it is ready. When something outside the
// loop does its waiting (a desktop window's queue; `loopWaitsItself` says so), a watcher thread
// polls them instead and calls `wakeUp` when one becomes ready or the timeout expires. Either
// way GLib's sources run on the main thread only, on GLib's own (real) clock, whichever clock
// the main loop runs on. The pump owns its watcher: destroying the pump stops the thread and
// waits for it.
class MainContextPump {
  public:
    // `wakeUp` is called on the watcher thread; `loopWaitsItself` on the main thread.
    MainContextPump(std::function<void()> wakeUp, std::function<bool()> loopWaitsItself);
    ~MainContextPump();
    MainContextPump(const MainContextPump&) = delete;
    MainContextPump& operator=(const MainContextPump&) = delete;

    // One dispatch round; main thread only.
    void pump();
    // Main thread only, after `pump`: returns when a descriptor is ready, the context's timeout
    // or `seconds` expired, or `interruptWait` was called (from any thread, since the last
    // return).
    void waitIdle(double seconds);
    void interruptWait();

  private:
    class Watcher;

    std::function<bool()> loopWaitsItself_;
    std::unique_ptr<Watcher> watcher_;
    bool watcherPolls_ = false;
    std::vector<GPollFD> fds_ = std::vector<GPollFD>(16);
    int fdCount_ = 0;
    int timeoutMs_ = -1;
    std::vector<GPollFD> waited_;
    int interrupt_ = -1;
    bool dispatching_ = false;
};

}  // namespace web

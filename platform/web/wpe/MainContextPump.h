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
// has ready, within a small time budget, and hands the context's descriptors and next timeout
// to a watcher thread. The watcher only polls them; when one becomes ready or the timeout
// expires it calls `wakeUp`, and the main loop's next pass pumps again. GLib's sources
// therefore run on the main thread only, on GLib's own (real) clock, whichever clock the main
// loop runs on. The pump owns its watcher: destroying the pump stops the thread and waits for
// it.
class MainContextPump {
  public:
    // `wakeUp` is called on the watcher thread.
    explicit MainContextPump(std::function<void()> wakeUp);
    ~MainContextPump();
    MainContextPump(const MainContextPump&) = delete;
    MainContextPump& operator=(const MainContextPump&) = delete;

    // One dispatch round; main thread only.
    void pump();

  private:
    class Watcher;

    std::unique_ptr<Watcher> watcher_;
    std::vector<GPollFD> fds_ = std::vector<GPollFD>(16);
    bool dispatching_ = false;
};

}  // namespace web

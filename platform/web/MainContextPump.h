#pragma once

namespace web {

// Runs the default GLib main context (where the engine delivers its events) from the main run
// loop, without ever blocking it.
//
// After every pass of the main loop the pump dispatches what the context has ready, within a
// small time budget, and hands the context's descriptors and next timeout to a watcher thread.
// The watcher only polls them; when one becomes ready or the timeout expires it wakes the main
// loop, whose next pass dispatches. GLib's sources therefore run on the main thread only, on
// GLib's own (real) clock, whichever clock the main loop runs on.
class MainContextPump {
  public:
    // Idempotent; the pump lives until the process exits.
    static void start();

    // One dispatch round on the calling (main) thread; what `start` runs after every pass.
    static void pumpNow();
};

}  // namespace web

#pragma once

#include <vector>

#include "platform/desktop/InputEvent.h"

namespace desktop {

// Where a live session's input comes from: a desktop window, or a clock alone for a headless
// run. The times of its events are seconds on a real clock that starts at 0 when the source is
// made, never going backwards.
class EventSource {
  public:
    virtual ~EventSource() = default;

    // The events that arrived, in order; waits at most `timeoutSeconds` of real time for the
    // first one when none is waiting.
    virtual std::vector<InputEvent> waitForEvents(double timeoutSeconds) = 0;
    // Seconds since the source was made, on the clock of its events' times.
    virtual double now() const = 0;
    // Ends a `waitForEvents` in progress, or the next one, at once; safe from any thread. A
    // source that waits on the main loop itself needs nothing.
    virtual void interrupt() {}
};

}  // namespace desktop

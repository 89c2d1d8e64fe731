/*
 * Plays the input of a display-less run: it keeps the main loop turning while it waits, then gives
 * a single Quit once seconds_ have passed. Every later call gives another Quit.
 */
#include "platform/desktop/HeadlessSource.h"

#include <algorithm>

#include "platform/core/RunLoop.h"

namespace desktop {

HeadlessSource::HeadlessSource(double seconds)
    : start_(std::chrono::steady_clock::now()), seconds_(seconds) {}

double HeadlessSource::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::vector<InputEvent> HeadlessSource::waitForEvents(double timeoutSeconds) {
    // With seconds_ 5, now 3 and timeout 10, it waits 2; past seconds_ it waits 0.
    const double wait = std::clamp(seconds_ - now(), 0.0, timeoutSeconds);
    // Nothing is awaited but the time itself: the loop runs meanwhile.
    if (wait > 0) static_cast<void>(ns::RunLoop::main().waitUntil([] { return false; }, wait));
    if (now() < seconds_) return {};
    InputEvent quit;
    quit.kind = InputEvent::Kind::Quit;
    quit.time = now();
    return {quit};
}

}  // namespace desktop

#pragma once

#include <chrono>

#include "platform/desktop/EventSource.h"

namespace desktop {

// The input of a run without a display: none, and a Quit once `seconds` of real time have
// passed. While it waits it keeps the main loop turning, so replies are taken in as they come.
class HeadlessSource : public EventSource {
  public:
    explicit HeadlessSource(double seconds);

    std::vector<InputEvent> waitForEvents(double timeoutSeconds) override;
    double now() const override;

  private:
    std::chrono::steady_clock::time_point start_;
    double seconds_;
};

}  // namespace desktop

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace ns {
class Timer;
}

namespace media {

// Runs a block on the main loop at every whole frame after it started: start + n / 60 s, and
// hands it that frame's exact time. The times are worked out from the start rather than added
// up tick by tick, so that a second of the manual clock holds exactly 60 ticks.
class FrameTicker : public std::enable_shared_from_this<FrameTicker> {
  public:
    static constexpr double kFramesPerSecond = 60;

    explicit FrameTicker(std::function<void(double frameTime)> tick);
    ~FrameTicker();
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

    void start();
    void stop();
    bool isRunning() const { return static_cast<bool>(timer_); }

  private:
    void scheduleNext();

    std::function<void(double)> tick_;
    std::shared_ptr<ns::Timer> timer_;
    double start_ = 0;
    int64_t frame_ = 0;
};

}  // namespace media

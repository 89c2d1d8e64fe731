#pragma once

#include <functional>
#include <memory>

#include "platform/media/FrameTicker.h"

namespace ns {
class RunLoop;
}

namespace media {

// Calls its target once per screen refresh (60 times a second on the main loop's clock) while
// it is on the run loop and not paused. The target is held weakly: a link whose target is gone
// takes itself off the run loop.
class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
  public:
    // A link rides on a frame ticker.
    static constexpr double kFramesPerSecond = FrameTicker::kFramesPerSecond;

    template <class T>
    static std::shared_ptr<DisplayLink> displayLinkWithTarget(const std::shared_ptr<T>& target,
                                                              void (T::*selector)()) {
        std::weak_ptr<T> weak = target;
        return std::make_shared<DisplayLink>([weak, selector]() -> bool {
            auto strong = weak.lock();
            if (!strong) return false;
            ((*strong).*selector)();
            return true;
        });
    }

    // `tick` answers whether its target still exists.
    explicit DisplayLink(std::function<bool()> tick);
    ~DisplayLink();

    // Only the main loop has a display; the mode is the default one.
    void addToRunLoop(ns::RunLoop& runLoop);
    void invalidate();
    bool isOnRunLoop() const { return static_cast<bool>(ticker_); }
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    // The clock's time of the last tick.
    double timestamp() const { return timestamp_; }
    double duration() const { return 1 / kFramesPerSecond; }

  private:
    std::function<bool()> tick_;
    std::shared_ptr<FrameTicker> ticker_;
    bool paused_ = false;
    double timestamp_ = 0;
};

}  // namespace media

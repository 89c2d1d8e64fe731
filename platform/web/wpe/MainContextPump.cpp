#include "platform/web/wpe/MainContextPump.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace web {

namespace {

// A busy page may keep sources ready for a long time; the main loop gets its turn back after
// this long and the rest is dispatched on the next pass.
constexpr auto kDispatchBudget = std::chrono::milliseconds(8);

}  // namespace

class MainContextPump::Watcher {
  public:
    explicit Watcher(std::function<void()> wakeUp)
        : wakeUp_(std::move(wakeUp)),
          interrupt_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          thread_([this] { run(); }) {}

    ~Watcher() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_one();
        interruptPoll();
        thread_.join();
        close(interrupt_);
    }

    // A new set to watch replaces the one being polled.
    void watch(std::vector<GPollFD> fds, int timeoutMs) {
        {
            std::lock_guard lock(mutex_);
            fds_ = std::move(fds);
            timeoutMs_ = timeoutMs;
            ++generation_;
        }
        changed_.notify_one();
        interruptPoll();
    }

  private:
    void interruptPoll() {
        const uint64_t one = 1;
        ssize_t written = write(interrupt_, &one, sizeof one);
        (void)written;
    }

    void run() {
        uint64_t seen = 0;
        for (;;) {
            std::vector<pollfd> polled;
            int timeoutMs;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || generation_ != seen; });
                if (stopping_) return;
                seen = generation_;
                for (const GPollFD& fd : fds_) {
                    polled.push_back({fd.fd, static_cast<short>(fd.events), 0});
                }
                timeoutMs = timeoutMs_;
            }
            polled.push_back({interrupt_, POLLIN, 0});
            if (!pollUntilDue(polled, timeoutMs, seen)) return;
        }
    }

    // Polls one set until one of its descriptors is ready or the context's timeout expires,
    // then wakes the loop; returns early, without waking it, when a newer set arrives. The
    // interruption that came with this very set is taken and the set polled on: waking the
    // loop for it would only bring the same set back, again and again. False when stopping.
    bool pollUntilDue(std::vector<pollfd>& polled, int timeoutMs, uint64_t seen) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            int waitMs = -1;
            if (timeoutMs >= 0) {
                waitMs = static_cast<int>(std::max<int64_t>(
                    0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count()));
            }
            for (pollfd& fd : polled)
                fd.revents = 0;
            const int ready = poll(polled.data(), polled.size(), waitMs);
            if (ready < 0) continue;  // interrupted by a signal
            if (polled.back().revents & POLLIN) {
                uint64_t count;
                ssize_t got = read(interrupt_, &count, sizeof count);
                (void)got;
                std::lock_guard lock(mutex_);
                if (stopping_) return false;
                if (generation_ != seen) return true;
                if (ready == 1) continue;
            }
            // Something is ready or a GLib timeout is due: the next pass dispatches it and
            // hands over a new set.
            wakeUp_();
            return true;
        }
    }

    std::function<void()> wakeUp_;
    int interrupt_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<GPollFD> fds_;
    int timeoutMs_ = -1;
    uint64_t generation_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

MainContextPump::MainContextPump(std::function<void()> wakeUp,
                                 std::function<bool()> loopWaitsItself)
    : loopWaitsItself_(std::move(loopWaitsItself)),
      watcher_(std::make_unique<Watcher>(std::move(wakeUp))),
      interrupt_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

MainContextPump::~MainContextPump() {
    close(interrupt_);
}

void MainContextPump::pump() {
    GMainContext* context = g_main_context_default();
    // The main thread owns the context for good; a nested call (a GLib source that pumps the
    // run loop) finds it busy and leaves the work to the outer round.
    if (dispatching_ || !g_main_context_acquire(context)) return;
    dispatching_ = true;

    const auto deadline = std::chrono::steady_clock::now() + kDispatchBudget;
    int timeoutMs = -1;
    int count = 0;
    for (;;) {
        gint maxPriority = 0;
        g_main_context_prepare(context, &maxPriority);
        while ((count = g_main_context_query(context, maxPriority, &timeoutMs, fds_.data(),
                                             static_cast<gint>(fds_.size()))) >
               static_cast<int>(fds_.size())) {
            fds_.resize(count);
        }
        for (int i = 0; i < count; ++i)
            fds_[i].revents = 0;
        if (count > 0) poll(reinterpret_cast<pollfd*>(fds_.data()), count, 0);
        const bool ready = g_main_context_check(context, maxPriority, fds_.data(), count);
        if (!ready) break;
        g_main_context_dispatch(context);
        if (std::chrono::steady_clock::now() >= deadline) {
            timeoutMs = 0;
            break;
        }
    }
    dispatching_ = false;
    fdCount_ = count;
    timeoutMs_ = timeoutMs;
    if (!loopWaitsItself_ || !loopWaitsItself_()) {
        watcher_->watch(std::vector<GPollFD>(fds_.begin(), fds_.begin() + count), timeoutMs);
        watcherPolls_ = true;
    } else if (watcherPolls_) {
        watcher_->watch({}, -1);
        watcherPolls_ = false;
    }
}

void MainContextPump::waitIdle(double seconds) {
    int timeoutMs = static_cast<int>(std::min(std::ceil(std::max(seconds, 0.0) * 1000), 3.6e6));
    // A wait inside a dispatch (a GLib source that pumps the run loop) cannot dispatch the
    // context, so its descriptors would only keep it from waiting at all.
    const int count = dispatching_ ? 0 : fdCount_;
    // A GLib timeout falls due whether or not the context has descriptors.
    if (!dispatching_ && timeoutMs_ >= 0) timeoutMs = std::min(timeoutMs, timeoutMs_);
    waited_.assign(fds_.begin(), fds_.begin() + count);
    waited_.push_back({interrupt_, G_IO_IN, 0});
    for (GPollFD& fd : waited_)
        fd.revents = 0;
    poll(reinterpret_cast<pollfd*>(waited_.data()), waited_.size(), timeoutMs);
    if (waited_.back().revents & G_IO_IN) {
        uint64_t interruptions;
        ssize_t got = read(interrupt_, &interruptions, sizeof interruptions);
        (void)got;
    }
}

void MainContextPump::interruptWait() {
    const uint64_t one = 1;
    ssize_t written = write(interrupt_, &one, sizeof one);
    (void)written;
}

}  // namespace web

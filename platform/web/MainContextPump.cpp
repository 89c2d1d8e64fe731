#include "platform/web/MainContextPump.h"

#include <glib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"

namespace web {

namespace {

// A busy page may keep sources ready for a long time; the main loop gets its turn back after
// this long and the rest is dispatched on the next pass.
constexpr auto kDispatchBudget = std::chrono::milliseconds(8);

class Watcher {
  public:
    Watcher() : interrupt_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { run(); }) {
        thread_.detach();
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
        const uint64_t one = 1;
        ssize_t written = write(interrupt_, &one, sizeof one);
        (void)written;
    }

  private:
    void run() {
        uint64_t seen = 0;
        for (;;) {
            std::vector<pollfd> polled;
            int timeoutMs;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
                for (const GPollFD& fd : fds_) {
                    polled.push_back({fd.fd, static_cast<short>(fd.events), 0});
                }
                timeoutMs = timeoutMs_;
            }
            polled.push_back({interrupt_, POLLIN, 0});
            const int ready = poll(polled.data(), polled.size(), timeoutMs);
            if (polled.back().revents & POLLIN) {
                uint64_t count;
                ssize_t got = read(interrupt_, &count, sizeof count);
                (void)got;
                // A newer set arrived while polling: poll that one.
                std::lock_guard lock(mutex_);
                if (generation_ != seen) continue;
            }
            if (ready != 0 || timeoutMs >= 0) {
                // Something is ready or a GLib timeout is due: the next pass dispatches it and
                // hands over a new set.
                ns::RunLoop::main().wakeUp();
            }
        }
    }

    int interrupt_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<GPollFD> fds_;
    int timeoutMs_ = -1;
    uint64_t generation_ = 0;
    std::thread thread_;
};

Watcher& watcher() {
    // Never destroyed: the detached thread polls until the process ends.
    static Watcher* instance = new Watcher();
    return *instance;
}

}  // namespace

void MainContextPump::start() {
    static const bool started = [] {
        ns::RunLoop::main().addPassObserver([] { pumpNow(); });
        return true;
    }();
    (void)started;
    pumpNow();
}

void MainContextPump::pumpNow() {
    GMainContext* context = g_main_context_default();
    // The main thread owns the context for good; a nested call (a GLib source that pumps the
    // run loop) finds it busy and leaves the work to the outer round.
    static bool dispatching = false;
    if (dispatching || !g_main_context_acquire(context)) return;
    dispatching = true;

    static std::vector<GPollFD> fds(16);
    const auto deadline = std::chrono::steady_clock::now() + kDispatchBudget;
    int timeoutMs = -1;
    int count = 0;
    for (;;) {
        gint maxPriority = 0;
        g_main_context_prepare(context, &maxPriority);
        while ((count = g_main_context_query(context, maxPriority, &timeoutMs, fds.data(),
                                             static_cast<gint>(fds.size()))) >
               static_cast<int>(fds.size())) {
            fds.resize(count);
        }
        for (int i = 0; i < count; ++i)
            fds[i].revents = 0;
        if (count > 0) poll(reinterpret_cast<pollfd*>(fds.data()), count, 0);
        const bool ready = g_main_context_check(context, maxPriority, fds.data(), count);
        if (!ready) break;
        g_main_context_dispatch(context);
        if (std::chrono::steady_clock::now() >= deadline) {
            timeoutMs = 0;
            break;
        }
    }
    dispatching = false;
    watcher().watch(std::vector<GPollFD>(fds.begin(), fds.begin() + count), timeoutMs);
}

}  // namespace web

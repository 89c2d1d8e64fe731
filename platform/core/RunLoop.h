#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ns {

using Task = std::function<void()>;

class Timer;
class TimerSource;
class BackgroundTimerThread;

// The main run loop. Everything that touches views runs here: control events, transport
// completions, timers and delayed performs.
//
// Time comes from a clock the loop owns. With the real clock, `run()` sleeps until the next
// timer or posted task. With the manual clock (tests and scripts), time only moves in
// `advance()`, which fires every due main-loop timer and every due background timer source in
// time order (ties in scheduling order) and, after each firing, drains the tasks posted to the
// main loop. Posted tasks themselves never need time: `runPending()` drains them.
class RunLoop {
  public:
    // The one main loop. Its thread is the one that first calls `main()` (or the one that
    // calls `bindToCurrentThread()`).
    static RunLoop& main();

    void bindToCurrentThread();
    bool isMainThread() const;

    // Switch the clock. `useManualClock` also forgets every timer, delayed perform, posted
    // task and background timer source, so each test starts from an empty loop at `start`.
    void useManualClock(double start = 0);
    void useRealClock();
    bool hasManualClock() const;

    // Seconds on the loop's clock (monotonic with the real clock).
    double now() const;

    // Queue a task for the main loop; safe from any thread; FIFO.
    void post(Task task);

    // A one-shot timer that keeps `task` (and whatever it captures) alive until it fires.
    std::shared_ptr<Timer> performAfterDelay(double seconds, Task task);

    // Drain posted tasks and fire due timers without moving the manual clock. Returns whether
    // anything ran.
    bool runPending();

    // Manual clock only: move time forward by `seconds`, firing everything due in order.
    void advance(double seconds);

    // Pump the loop (posted tasks, due timers) until `done()` holds or `timeoutSeconds` of real
    // time passed. Returns `done()`. This is how tests wait for real network replies.
    [[nodiscard]] bool waitUntil(const std::function<bool()>& done, double timeoutSeconds);

    // What is waiting on the loop: main-loop timers and delayed performs, running background
    // timer sources, and posted tasks not yet run. Tests check that they leave none behind.
    struct Outstanding {
        size_t timers = 0;
        size_t timerSources = 0;
        size_t postedTasks = 0;
        bool empty() const { return timers == 0 && timerSources == 0 && postedTasks == 0; }
    };
    Outstanding outstanding() const;
    // When the earliest main-loop timer, delayed perform or background timer source is due on
    // the loop's clock; nothing when none is scheduled.
    std::optional<double> nextDueTime() const;

    // How many posted tasks and timer firings have run so far. Whatever shows the screen live
    // draws it again when this moved, since only such work changes what is on screen.
    uint64_t completedWork() const { return completedWork_; }

    // Work to run after every pass of the loop (after `runPending`, each step of `advance`, each
    // turn of `waitUntil` and `run`): the application lays out its windows here. The id removes
    // it again; an observer removed during a pass is not called after that.
    uint64_t addPassObserver(Task observer);
    void removePassObserver(uint64_t id);

    // Makes a waiting `run` or `waitUntil` take another pass at once, without a task to run;
    // safe from any thread. For event sources outside the loop whose work runs in a pass
    // observer (the web engine's), so they leave nothing queued on the loop.
    void wakeUp();

    // For a waiter outside the loop: something on the main thread that waits for events of its
    // own (a desktop window's queue) and runs the loop between waits. From now on `interrupter`
    // is called, from whichever thread, whenever a task is posted or a wake-up asked for, so
    // that the wait ends at once and the work runs without waiting out the wait's timeout.
    // Null removes it.
    void setWaitInterrupter(Task interrupter);

    // Something on the main thread with descriptors of its own to wait on (the web engine's):
    // while `run` or `waitUntil` has nothing to do, it waits in `wait(seconds)` instead of on
    // its own, so that work on those descriptors runs the moment it is ready, without a thread
    // of theirs having to wake the loop. `wait` returns when one of its descriptors is ready,
    // after `seconds`, or at once after `interrupt` (called from any thread whenever a task is
    // posted or a wake-up asked for, and possibly before `wait` began).
    struct IdleWaiter {
        std::function<void(double seconds)> wait;
        std::function<void()> interrupt;
    };
    // Null gives the loop its own wait back. Main thread only.
    void setIdleWaiter(std::shared_ptr<const IdleWaiter> waiter);
    // Whether the loop waits on its own (or through its idle waiter), rather than something
    // outside it that set a wait interrupter.
    bool waitsItself() const;

    // Real-clock main loop for the app; returns after `stop()`.
    void run();
    void stop();

  private:
    friend class Timer;
    friend class TimerSource;
    friend class BackgroundTimerThread;
    RunLoop();

    struct Scheduled {
        std::weak_ptr<Timer> timer;         // main-loop timer, or
        std::weak_ptr<TimerSource> source;  // background timer source
    };
    using Key = std::pair<double, uint64_t>;  // (fire time, scheduling sequence)

    void schedule(const std::shared_ptr<Timer>& timer, double fireTime);
    void schedule(const std::shared_ptr<TimerSource>& source, double fireTime);
    void unschedule(const Key& key);
    bool fireNextDue(double upTo);
    bool drainPosted();
    // Clears a pending `wakeUp`; called with `mutex_` held.
    bool takeWakeUp();
    void fireSource(const std::shared_ptr<TimerSource>& source);
    double realNow() const;
    void wakeBackgroundTimers();
    // Changes whenever the clock is switched (and everything scheduled forgotten).
    uint64_t clockEpoch() const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> posted_;
    std::map<uint64_t, std::shared_ptr<Task>> passObservers_;
    uint64_t nextPassObserver_ = 1;
    std::map<Key, Scheduled> scheduled_;
    // Timers and sources stay alive while scheduled, as a platform run loop retains them.
    std::map<Key, std::shared_ptr<void>> retained_;
    uint64_t sequence_ = 0;
    uint64_t clockEpoch_ = 0;
    std::atomic<uint64_t> completedWork_ = 0;
    bool manual_ = false;
    double manualNow_ = 0;
    bool stopRequested_ = false;
    bool wakeUpRequested_ = false;
    std::thread::id mainThread_;
    std::unique_ptr<BackgroundTimerThread> backgroundTimers_;
    std::shared_ptr<const Task> waitInterrupter_;
    std::shared_ptr<const IdleWaiter> idleWaiter_;
    // Waits on the condition (whose lock `lock` holds) or in the idle waiter, until `until` at
    // the latest.
    void waitIdle(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point until);
    // Calls the waiter's interrupter, if there is one; without `mutex_` held.
    void interruptWaiter();
    void interruptIdleWait();
};

// A main-loop timer, one-shot or repeating. The loop retains it while it is scheduled; the
// block runs on the main loop.
class Timer : public std::enable_shared_from_this<Timer> {
  public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }

    Timer(double interval, bool repeats, Block block);

  private:
    friend class RunLoop;
    void fire();

    double interval_;
    bool repeats_;
    Block block_;
    bool valid_ = true;
    std::pair<double, uint64_t> key_{};
};

// A repeating timer whose handler runs off the main thread, like a dispatch timer source on a
// global queue: the first firing comes at once when resumed, then one every interval; the
// handler never runs twice at the same time and may cancel the source from inside. While
// running, the source keeps itself (and so its handler's captures) alive until cancelled.
class TimerSource : public std::enable_shared_from_this<TimerSource> {
  public:
    using Handler = std::function<void(TimerSource&)>;

    static std::shared_ptr<TimerSource> create(double interval, Handler handler);

    void resume();
    void cancel();
    bool isCancelled() const;

    TimerSource(double interval, Handler handler);

  private:
    friend class RunLoop;
    friend class BackgroundTimerThread;
    void fire();

    double interval_;
    Handler handler_;
    mutable std::mutex mutex_;
    bool started_ = false;
    bool cancelled_ = false;
    bool firing_ = false;  // the handler is running
    std::pair<double, uint64_t> key_{};
};

// Work for the background pool without a reply (see BackgroundPool.h); it holds no view
// (views go on the main thread only).
void dispatchAsyncBackground(Task task);

// Debug builds stop with a message when `what` (a view, a controller, a window, a timer) is
// used off the main loop's thread; release builds check nothing.
void assertMainThread(const char* what);

}  // namespace ns

#include "platform/core/RunLoop.h"

#include "platform/core/BackgroundPool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ns {

namespace {

// Below this a repeating timer would spin the loop without letting time pass.
constexpr double kMinimumInterval = 1e-4;

}  // namespace

// Drives background timer sources under the real clock. Under the manual clock it stays idle:
// `RunLoop::advance` fires the sources itself so that their order against main-loop timers is
// deterministic.
class BackgroundTimerThread {
  public:
    explicit BackgroundTimerThread(RunLoop& loop) : loop_(loop), thread_([this] { run(); }) {}

    ~BackgroundTimerThread() {
        {
            std::lock_guard lock(loop_.mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void wake() { wake_.notify_all(); }

  private:
    void run() {
        std::unique_lock lock(loop_.mutex_);
        while (!quit_) {
            if (loop_.manual_) {
                wake_.wait(lock);
                continue;
            }
            auto due =
                std::find_if(loop_.scheduled_.begin(), loop_.scheduled_.end(),
                             [](const auto& entry) { return !entry.second.source.expired(); });
            if (due == loop_.scheduled_.end()) {
                wake_.wait(lock);
                continue;
            }
            double waitSeconds = due->first.first - loop_.realNow();
            if (waitSeconds > 0) {
                wake_.wait_for(lock, std::chrono::duration<double>(waitSeconds));
                continue;
            }
            auto source = due->second.source.lock();
            auto retained = std::move(loop_.retained_[due->first]);
            loop_.retained_.erase(due->first);
            loop_.scheduled_.erase(due);
            lock.unlock();
            source->fire();
            retained.reset();
            lock.lock();
        }
    }

    RunLoop& loop_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread thread_;
};

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()) {}

RunLoop& RunLoop::main() {
    // Never destroyed: background threads and static destructors may still post at exit.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::bindToCurrentThread() {
    std::lock_guard lock(mutex_);
    mainThread_ = std::this_thread::get_id();
}

bool RunLoop::isMainThread() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == mainThread_;
}

void RunLoop::useManualClock(double start) {
    std::deque<Task> posted;
    std::map<Key, std::shared_ptr<void>> retained;
    {
        std::lock_guard lock(mutex_);
        posted.swap(posted_);
        retained.swap(retained_);
        scheduled_.clear();
        ++clockEpoch_;
        manual_ = true;
        manualNow_ = start;
        mainThread_ = std::this_thread::get_id();
    }
    wakeBackgroundTimers();
    // Destroyed outside the lock: a task's captures may post or schedule when they go.
}

void RunLoop::useRealClock() {
    std::deque<Task> posted;
    std::map<Key, std::shared_ptr<void>> retained;
    {
        std::lock_guard lock(mutex_);
        posted.swap(posted_);
        retained.swap(retained_);
        scheduled_.clear();
        ++clockEpoch_;
        manual_ = false;
    }
    wakeBackgroundTimers();
}

RunLoop::Outstanding RunLoop::outstanding() const {
    Outstanding outstanding;
    std::vector<std::shared_ptr<TimerSource>> sources;
    {
        std::lock_guard lock(mutex_);
        outstanding.postedTasks = posted_.size();
        for (const auto& [key, scheduled] : scheduled_) {
            if (auto timer = scheduled.timer.lock(); timer && timer->isValid()) ++outstanding.timers;
            if (auto source = scheduled.source.lock()) sources.push_back(std::move(source));
        }
    }
    // A source takes its own lock before the loop's, so it is asked outside the loop's.
    for (const auto& source : sources)
        outstanding.timerSources += source->isCancelled() ? 0 : 1;
    return outstanding;
}

std::optional<double> RunLoop::nextDueTime() const {
    std::vector<std::pair<double, std::shared_ptr<TimerSource>>> sources;
    std::optional<double> next;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, scheduled] : scheduled_) {
            if (auto timer = scheduled.timer.lock(); timer && timer->isValid()) {
                next = next ? std::min(*next, key.first) : key.first;
            } else if (auto source = scheduled.source.lock()) {
                sources.emplace_back(key.first, std::move(source));
            }
        }
    }
    // A source takes its own lock before the loop's, so it is asked outside the loop's.
    for (const auto& [due, source] : sources) {
        if (!source->isCancelled()) next = next ? std::min(*next, due) : due;
    }
    return next;
}

bool RunLoop::hasManualClock() const {
    std::lock_guard lock(mutex_);
    return manual_;
}

double RunLoop::realNow() const {
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

double RunLoop::now() const {
    std::lock_guard lock(mutex_);
    return manual_ ? manualNow_ : realNow();
}

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    wake_.notify_all();
    interruptWaiter();
}

void RunLoop::setWaitInterrupter(Task interrupter) {
    std::lock_guard lock(mutex_);
    waitInterrupter_ = interrupter ? std::make_shared<const Task>(std::move(interrupter)) : nullptr;
}

void RunLoop::interruptWaiter() {
    std::shared_ptr<const Task> interrupter;
    {
        std::lock_guard lock(mutex_);
        interrupter = waitInterrupter_;
    }
    if (interrupter) (*interrupter)();
    interruptIdleWait();
}

void RunLoop::interruptIdleWait() {
    std::shared_ptr<const IdleWaiter> idle;
    {
        std::lock_guard lock(mutex_);
        idle = idleWaiter_;
    }
    if (idle) idle->interrupt();
}

void RunLoop::setIdleWaiter(std::shared_ptr<const IdleWaiter> waiter) {
    std::lock_guard lock(mutex_);
    idleWaiter_ = std::move(waiter);
}

bool RunLoop::waitsItself() const {
    std::lock_guard lock(mutex_);
    return !waitInterrupter_;
}

void RunLoop::waitIdle(std::unique_lock<std::mutex>& lock,
                       std::chrono::steady_clock::time_point until) {
    if (!idleWaiter_) {
        wake_.wait_until(lock, until);
        return;
    }
    // Kept alive through the wait, whoever replaces it meanwhile.
    auto waiter = idleWaiter_;
    lock.unlock();
    waiter->wait(std::max(0.0, std::chrono::duration<double>(
                                   until - std::chrono::steady_clock::now()).count()));
    lock.lock();
}

std::shared_ptr<Timer> RunLoop::performAfterDelay(double seconds, Task task) {
    return Timer::scheduledTimer(std::max(0.0, seconds), false,
                                 [task = std::move(task)](Timer&) { task(); });
}

uint64_t RunLoop::addPassObserver(Task observer) {
    std::lock_guard lock(mutex_);
    const uint64_t id = nextPassObserver_++;
    passObservers_[id] = std::make_shared<Task>(std::move(observer));
    return id;
}

void RunLoop::removePassObserver(uint64_t id) {
    std::shared_ptr<Task> removed;
    {
        std::lock_guard lock(mutex_);
        auto it = passObservers_.find(id);
        if (it == passObservers_.end()) return;
        removed = std::move(it->second);
        passObservers_.erase(it);
    }
    // Released outside the lock: its captures may be owners that schedule as they go.
}

void RunLoop::wakeBackgroundTimers() {
    BackgroundTimerThread* thread;
    {
        std::lock_guard lock(mutex_);
        thread = backgroundTimers_.get();
    }
    // Once made, the thread lives as long as the loop, which is never destroyed.
    if (thread) thread->wake();
}

uint64_t RunLoop::clockEpoch() const {
    std::lock_guard lock(mutex_);
    return clockEpoch_;
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer, double fireTime) {
    bool fromMainThread;
    {
        std::lock_guard lock(mutex_);
        fromMainThread = std::this_thread::get_id() == mainThread_;
        Key key{fireTime, ++sequence_};
        scheduled_[key] = Scheduled{timer, {}};
        retained_[key] = timer;
        timer->key_ = key;
    }
    wake_.notify_all();
    // The main thread, if it schedules it, is not waiting.
    if (!fromMainThread) interruptIdleWait();
}

void RunLoop::schedule(const std::shared_ptr<TimerSource>& source, double fireTime) {
    {
        std::lock_guard lock(mutex_);
        Key key{fireTime, ++sequence_};
        scheduled_[key] = Scheduled{{}, source};
        retained_[key] = source;
        source->key_ = key;
        if (!manual_ && !backgroundTimers_) {
            backgroundTimers_ = std::make_unique<BackgroundTimerThread>(*this);
        }
    }
    wakeBackgroundTimers();
}

void RunLoop::unschedule(const Key& key) {
    std::shared_ptr<void> released;
    {
        std::lock_guard lock(mutex_);
        scheduled_.erase(key);
        auto it = retained_.find(key);
        if (it == retained_.end()) return;
        released = std::move(it->second);
        retained_.erase(it);
    }
    // `released` may be the last owner; it goes here, outside the lock.
}

bool RunLoop::fireNextDue(double upTo) {
    std::shared_ptr<Timer> timer;
    std::shared_ptr<TimerSource> source;
    std::shared_ptr<void> retained;
    Key key;
    {
        std::lock_guard lock(mutex_);
        // With the real clock, sources belong to the background thread.
        auto due = std::find_if(scheduled_.begin(), scheduled_.end(), [this](const auto& entry) {
            return manual_ || entry.second.source.expired();
        });
        if (due == scheduled_.end() || due->first.first > upTo) return false;
        key = due->first;
        timer = due->second.timer.lock();
        source = due->second.source.lock();
        retained = std::move(retained_[key]);
        retained_.erase(key);
        scheduled_.erase(due);
        if (manual_) manualNow_ = std::max(manualNow_, key.first);
    }
    if (timer) {
        timer->fire();
    } else if (source) {
        fireSource(source);
    }
    ++completedWork_;
    return true;
}

void RunLoop::fireSource(const std::shared_ptr<TimerSource>& source) {
    // Off the main thread, as a global queue would run it, but waited for, so that the firings
    // of all timers keep their time order.
    BackgroundPool::shared().runAndWait([&source] { source->fire(); });
}

bool RunLoop::drainPosted() {
    bool ran = false;
    for (;;) {
        std::deque<Task> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(posted_);
        }
        if (batch.empty()) return ran;
        for (auto& task : batch) {
            task();
            ++completedWork_;
            ran = true;
        }
    }
}

bool RunLoop::runPending() {
    bool ranAny = false;
    for (;;) {
        bool ran = drainPosted();
        ran = fireNextDue(now()) || ran;
        if (!ran) break;
        ranAny = true;
    }
    std::vector<std::pair<uint64_t, std::shared_ptr<Task>>> observers;
    {
        std::lock_guard lock(mutex_);
        observers.assign(passObservers_.begin(), passObservers_.end());
    }
    for (auto& [id, observer] : observers) {
        bool stillThere;
        {
            std::lock_guard lock(mutex_);
            stillThere = passObservers_.count(id) != 0;
        }
        if (stillThere) (*observer)();
    }
    return ranAny;
}

void RunLoop::advance(double seconds) {
    double target;
    {
        std::lock_guard lock(mutex_);
        target = manualNow_ + std::max(0.0, seconds);
    }
    runPending();
    while (fireNextDue(target))
        runPending();
    {
        std::lock_guard lock(mutex_);
        manualNow_ = std::max(manualNow_, target);
    }
    runPending();
}

bool RunLoop::waitUntil(const std::function<bool()>& done, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(timeoutSeconds));
    for (;;) {
        runPending();
        if (done()) return true;
        auto current = std::chrono::steady_clock::now();
        if (current >= deadline) return false;
        std::unique_lock lock(mutex_);
        if (!posted_.empty() || takeWakeUp()) continue;
        auto wakeAt = std::min(deadline, current + std::chrono::milliseconds(20));
        if (!manual_) {
            auto next = std::find_if(scheduled_.begin(), scheduled_.end(), [](const auto& entry) {
                return entry.second.source.expired();
            });
            if (next != scheduled_.end()) {
                auto dueIn =
                    std::chrono::duration<double>(std::max(0.0, next->first.first - realNow()));
                wakeAt = std::min(
                    wakeAt,
                    current +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(dueIn));
            }
        }
        waitIdle(lock, wakeAt);
    }
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = false;
    }
    for (;;) {
        runPending();
        std::unique_lock lock(mutex_);
        if (stopRequested_) return;
        if (!posted_.empty() || takeWakeUp()) continue;
        double waitSeconds = 1.0;
        auto next = std::find_if(scheduled_.begin(), scheduled_.end(), [this](const auto& entry) {
            return manual_ || entry.second.source.expired();
        });
        if (next != scheduled_.end())
            waitSeconds = std::max(0.0, next->first.first - (manual_ ? manualNow_ : realNow()));
        waitIdle(lock, std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(waitSeconds)));
    }
}

void RunLoop::wakeUp() {
    {
        std::lock_guard lock(mutex_);
        wakeUpRequested_ = true;
    }
    wake_.notify_all();
    interruptWaiter();
}

bool RunLoop::takeWakeUp() {
    const bool requested = wakeUpRequested_;
    wakeUpRequested_ = false;
    return requested;
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    interruptIdleWait();
}

// Timer

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(std::max(interval, repeats ? kMinimumInterval : 0.0)),
      repeats_(repeats),
      block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    assertMainThread("a timer");
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    auto& loop = RunLoop::main();
    loop.schedule(timer, loop.now() + timer->interval_);
    return timer;
}

void Timer::invalidate() {
    assertMainThread("a timer");
    if (!valid_) return;
    valid_ = false;
    // An invalidated timer lets its block go, so that an owner the block holds is not kept
    // alive by its own timer. A running block is a copy (see `fire`) and finishes undisturbed.
    Block released = std::move(block_);
    block_ = nullptr;
    RunLoop::main().unschedule(key_);
}

void Timer::fire() {
    if (!valid_) return;
    if (repeats_) {
        // Rescheduled before the block runs, so that the block may invalidate it.
        RunLoop::main().schedule(shared_from_this(), key_.first + interval_);
    } else {
        valid_ = false;
    }
    // The block may drop the last outside reference; keep it alive while it runs.
    auto keep = shared_from_this();
    auto block = block_;
    block(*this);
    if (!repeats_) block_ = nullptr;
}

// TimerSource

TimerSource::TimerSource(double interval, Handler handler)
    : interval_(std::max(interval, kMinimumInterval)), handler_(std::move(handler)) {}

std::shared_ptr<TimerSource> TimerSource::create(double interval, Handler handler) {
    return std::make_shared<TimerSource>(interval, std::move(handler));
}

void TimerSource::resume() {
    std::lock_guard lock(mutex_);
    if (started_ || cancelled_) return;
    started_ = true;
    auto& loop = RunLoop::main();
    loop.schedule(shared_from_this(), loop.now());
}

void TimerSource::cancel() {
    // Released outside the lock: the handler's captures may own this source.
    Handler released;
    std::pair<double, uint64_t> key;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return;
        cancelled_ = true;
        key = key_;
        // A running handler is released when it returns (see `fire`).
        if (!firing_) {
            released = std::move(handler_);
            handler_ = nullptr;
        }
    }
    RunLoop::main().unschedule(key);
}

bool TimerSource::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void TimerSource::fire() {
    double firedAt;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return;
        firedAt = key_.first;
        firing_ = true;
    }
    const uint64_t epoch = RunLoop::main().clockEpoch();
    auto keep = shared_from_this();
    handler_(*this);
    // The handler and its captures go with the cancellation, as a cancelled source releases its
    // block; outside the lock, since they may own this source.
    Handler released;
    std::lock_guard lock(mutex_);
    firing_ = false;
    if (cancelled_) {
        released = std::move(handler_);
        handler_ = nullptr;
        return;
    }
    // A clock switched while the handler ran has forgotten every source; this one goes too,
    // rather than coming back with a time from the other clock.
    if (RunLoop::main().clockEpoch() != epoch) return;
    RunLoop::main().schedule(keep, firedAt + interval_);
}

void dispatchAsyncBackground(Task task) {
    BackgroundPool::shared().post(std::move(task));
}

void assertMainThread([[maybe_unused]] const char* what) {
#ifndef NDEBUG
    if (RunLoop::main().isMainThread()) return;
    std::fprintf(stderr, "%s used off the main thread\n", what);
    std::abort();
#endif
}

}  // namespace ns

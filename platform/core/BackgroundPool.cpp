#include "platform/core/BackgroundPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/core/RunLoop.h"
#include "platform/core/StandIn.h"

namespace ns {
namespace {

// Gives the system back the pages that freed memory leaves whole, in every arena of the
// allocator (the C library's allocator keeps them otherwise; others give them back by
// themselves).
void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

// Shared with the tickets, which may outlive the pool on the main loop.
struct BackgroundPool::Counter {
    std::atomic<size_t> value{0};
};

BackgroundPool& BackgroundPool::shared() {
    if (auto* standIn = StandIn<BackgroundPool>::current()) return *standIn;
    static BackgroundPool pool;
    return pool;
}

size_t BackgroundPool::defaultThreadCount() {
    // Decoding pictures is all that runs here; a few threads keep a screen of them moving
    // without taking every core from the rest of the machine.
    const size_t cores = std::thread::hardware_concurrency();
    return std::clamp<size_t>(cores / 2, 2, 4);
}

BackgroundPool::BackgroundPool(size_t threads)
    : maxThreads_(std::max<size_t>(threads, 1)), pending_(std::make_shared<Counter>()) {}

BackgroundPool::~BackgroundPool() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        thread.join();
    idle_.notify_all();
    // `dropped` goes last, outside the lock: what the jobs hold may post as it goes.
}

void BackgroundPool::post(Task work, Task reply) {
    enqueue(Job{std::move(work), std::move(reply), nullptr, false});
}

void BackgroundPool::postLarge(Task work, Task reply) {
    enqueue(Job{std::move(work), std::move(reply), nullptr, true});
}

void BackgroundPool::enqueue(Job job) {
    ++pending_->value;
    job.ticket = std::shared_ptr<void>(nullptr, [counter = pending_](void*) { --counter->value; });
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(job));
        if (idleThreads_ == 0 && threads_.size() < maxThreads_) {
            threads_.emplace_back([this] { runWorker(); });
            return;
        }
    }
    wake_.notify_one();
}

void BackgroundPool::runAndWait(Task work) {
    std::promise<void> done;
    auto finished = done.get_future();
    post([&] {
        work();
        done.set_value();
    });
    finished.wait();
}

size_t BackgroundPool::pendingCount() const {
    return pending_->value.load();
}

bool BackgroundPool::waitUntilWorkDone(double realSeconds) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(realSeconds),
                          [this] { return queue_.empty() && running_ == 0; });
}

void BackgroundPool::runWorker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleThreads_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idleThreads_;
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        job.work();
        job.work = nullptr;
        if (job.large) releaseFreedMemory();
        if (job.reply) {
            // The ticket rides with the reply: the job is pending until the reply ran or the
            // loop dropped it.
            RunLoop::main().post(
                [reply = std::move(job.reply), ticket = std::move(job.ticket)]() mutable {
                    reply();
                    reply = nullptr;
                    ticket.reset();
                });
        }
        job.ticket.reset();
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

}  // namespace ns

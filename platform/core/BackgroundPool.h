#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ns {

// The threads that run work off the main loop (a global concurrent queue's role), a bounded
// number of them, started as work comes. A job is `work` on one of them, then its `reply` on
// the main loop; work never touches views, and what it hands to the user interface goes
// through the reply.
//
// A job is pending from `post` until its reply has run on the main loop, or was dropped with
// the loop's work, or, without a reply, until its work returned. So once a reply has run, its
// job no longer counts, and a test that waited for the reply finds nothing pending.
//
// Destruction drops the jobs not started yet (with their replies) and waits for those running.
class BackgroundPool {
  public:
    using Task = std::function<void()>;

    // The pool the platform posts to (see StandIn.h); it lives until the program ends.
    static BackgroundPool& shared();

    // At most `threads` (at least 1) run at once.
    explicit BackgroundPool(size_t threads = defaultThreadCount());
    ~BackgroundPool();
    BackgroundPool(const BackgroundPool&) = delete;
    BackgroundPool& operator=(const BackgroundPool&) = delete;

    void post(Task work, Task reply = {});
    // For work that makes or holds much memory (a long record read or written): once it has
    // returned and let go of what it held, the memory freed by then is given back to the
    // system. Otherwise what such work allocated, once freed (by it, or later by whoever it
    // handed its result to), would stay with the allocator's arena of the thread that ran it,
    // where only later work on that same thread could use it again, and every thread of the
    // pool would in turn keep the largest such work's memory.
    void postLarge(Task work, Task reply = {});

    // `work` computes a value on the pool; `reply` gets it on the main loop.
    template <class Result>
    void postWithReply(std::function<Result()> work, std::function<void(Result&)> reply) {
        auto result = std::make_shared<Result>();
        post([result, work = std::move(work)] { *result = work(); },
             [result, reply = std::move(reply)] { reply(*result); });
    }

    // Runs `work` on a pool thread and returns when it did.
    void runAndWait(Task work);

    // Jobs posted and still pending (see the class comment).
    size_t pendingCount() const;
    // Waits, real time and bounded, until no job's work is queued or running; whether it got
    // there. Replies may still wait on the main loop then.
    [[nodiscard]] bool waitUntilWorkDone(double realSeconds);

    static size_t defaultThreadCount();

  private:
    struct Counter;
    struct Job {
        Task work;
        Task reply;
        std::shared_ptr<void> ticket;  // counts the job pending while it lives
        bool large = false;
    };

    void enqueue(Job job);
    void runWorker();

    const size_t maxThreads_;
    std::shared_ptr<Counter> pending_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::vector<std::thread> threads_;
    size_t idleThreads_ = 0;
    size_t running_ = 0;
    bool stopping_ = false;
};

}  // namespace ns

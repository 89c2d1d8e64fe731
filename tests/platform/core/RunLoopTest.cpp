/*
 * Drives the one main RunLoop, shared by every test, with delayed performs, repeating timers,
 * posts from other threads and background TimerSources. The fixture tests move time with `advance`
 * or pump work with `runPending` and `waitUntil`, and read order and time from `note` labels.
 * Ownership cases check that stopping a timer or source releases what its block captured. The last
 * two tests switch to the real clock and install an idle waiter, then remove it again.
 */
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {

using ns::RunLoop;

class RunLoopTest : public test::EnvironmentTest {
  protected:
    static RunLoop& loop() { return RunLoop::main(); }

    // Records "label@time" so that tests can read order and time in one list.
    std::function<void()> note(const std::string& label) {
        return [this, label] {
            // Time is written in tenths of a second, truncated; a note at 1.5 s reads "@15".
            events.push_back(label + "@" + std::to_string(int(loop().now() * 10)));
        };
    }
    std::vector<std::string> events;
};

TEST_F(RunLoopTest, AdvanceFiresEverythingDueInTimeOrderAndStopsAtTheTarget) {
    loop().performAfterDelay(1.5, note("perform1.5"));
    loop().performAfterDelay(0.5, note("perform0.5"));
    auto ticker = ns::Timer::scheduledTimer(1.0, true, [this](ns::Timer&) { note("tick")(); });
    // The timer was scheduled before this perform, and both are due at 1.0. The expected order
    // shows that work due at the same time runs in scheduling order.
    loop().performAfterDelay(1.0, note("perform1.0"));  // same time as the first tick, later

    // Fires everything due up to 2.4, which includes the tick at 2.0 but not the one at 3.0, and
    // leaves the clock at exactly 2.4.
    loop().advance(2.4);

    EXPECT_EQ(events, (std::vector<std::string>{"perform0.5@5", "tick@10", "perform1.0@10",
                                                "perform1.5@15", "tick@20"}));
    EXPECT_DOUBLE_EQ(loop().now(), 2.4);
    ticker->invalidate();
    // After invalidation, five more seconds bring no further tick.
    loop().advance(5);
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(RunLoopTest, TimersScheduledWhileAdvancingFireInTheSameAdvanceWhenDue) {
    loop().performAfterDelay(1, [this] {
        note("outer")();
        // The inner perform is due at 1.5, inside the current advance, so it fires in it. The post
        // runs at 1.0, right after the outer block.
        loop().performAfterDelay(0.5, note("inner"));
        loop().post(note("posted"));
    });
    loop().advance(2);
    EXPECT_EQ(events, (std::vector<std::string>{"outer@10", "posted@10", "inner@15"}));
}

TEST_F(RunLoopTest, DelayedPerformKeepsItsTargetAliveUntilItFires) {
    auto target = std::make_shared<int>(7);
    std::weak_ptr<int> watch = target;
    int seen = 0;
    // The block holds its own copy of `target`, so the int lives until the perform has run and
    // been discarded.
    loop().performAfterDelay(1, [target, &seen] { seen = *target; });
    target.reset();

    loop().advance(0.9);
    EXPECT_FALSE(watch.expired());
    loop().advance(0.1);
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, RepeatingTimerCanInvalidateItselfFromItsBlock) {
    int firings = 0;
    ns::Timer::scheduledTimer(1, true, [&](ns::Timer& timer) {
        // Invalidating from inside its own block stops the timer after 3 of the 10 firings the
        // advance would allow.
        if (++firings == 3) timer.invalidate();
    });
    loop().advance(10);
    EXPECT_EQ(firings, 3);
}

// A screen that keeps its timer and whose block holds the screen: stopping the timer must let
// the block go, or the two keep each other alive.
TEST_F(RunLoopTest, InvalidatingOrCancellingReleasesTheBlockAndWhatItHolds) {
    struct Screen {
        std::shared_ptr<ns::Timer> timer;
        std::shared_ptr<ns::TimerSource> source;
    };
    // In each case the block captures the screen while the screen holds the timer or source. After
    // stopping, dropping the test's pointer and pumping, nothing may still hold the screen.
    const std::vector<std::pair<std::string, std::function<void(std::shared_ptr<Screen>&)>>> cases =
        {
            {"repeating timer, invalidated before it fires",
             [](std::shared_ptr<Screen>& screen) {
                 screen->timer =
                     ns::Timer::scheduledTimer(1, true, [screen](ns::Timer&) { (void)screen; });
                 screen->timer->invalidate();
             }},
            {"repeating timer, invalidated between firings",
             [](std::shared_ptr<Screen>& screen) {
                 screen->timer =
                     ns::Timer::scheduledTimer(1, true, [screen](ns::Timer&) { (void)screen; });
                 RunLoop::main().advance(1.5);
                 screen->timer->invalidate();
             }},
            {"background source, cancelled between firings",
             [](std::shared_ptr<Screen>& screen) {
                 screen->source =
                     ns::TimerSource::create(1, [screen](ns::TimerSource&) { (void)screen; });
                 screen->source->resume();
                 RunLoop::main().advance(1.5);
                 screen->source->cancel();
             }},
        };
    for (const auto& [name, stop] : cases) {
        auto screen = std::make_shared<Screen>();
        std::weak_ptr<Screen> watch = screen;
        stop(screen);
        screen.reset();
        loop().runPending();
        EXPECT_TRUE(watch.expired()) << name;
    }
}

TEST_F(RunLoopTest, PostsFromManyThreadsRunOnTheMainThreadInEachThreadsOrder) {
    std::vector<std::pair<int, int>> received;
    std::atomic<int> offMain{0};
    std::vector<std::thread> threads;
    // Four threads post 50 tasks each, 200 in all.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                loop().post([&, t, i] {
                    if (!loop().isMainThread()) ++offMain;
                    received.emplace_back(t, i);
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The threads have all been joined, yet nothing has run, because posted work waits for the
    // loop to be pumped.
    EXPECT_TRUE(received.empty()) << "posted work runs only when the loop is pumped";
    loop().runPending();

    ASSERT_EQ(received.size(), 200u);
    EXPECT_EQ(offMain, 0);
    std::vector<int> next(4, 0);
    // Each thread's indexes must arrive as 0 to 49 in order. How threads interleave with one
    // another is not checked.
    for (auto [t, i] : received)
        EXPECT_EQ(i, next[t]++);
}

TEST_F(RunLoopTest, BackgroundTimerFiresAtOnceThenEverySecondPostingToMainInTimeOrder) {
    std::atomic<bool> handlerOnMain{false};
    int remaining = 3;
    // The handler fires at once on resume, then at 1, 2 and 3 s. At 3 s `remaining` is 0, so it
    // cancels and posts "end". It runs off the main thread, so `handlerOnMain` stays false.
    auto source = ns::TimerSource::create(1, [&](ns::TimerSource& self) {
        if (loop().isMainThread()) handlerOnMain = true;
        if (remaining <= 0) {
            self.cancel();
            loop().post(note("end"));
            return;
        }
        loop().post(note("count" + std::to_string(remaining)));
        --remaining;
    });
    std::weak_ptr<ns::TimerSource> watch = source;
    source->resume();
    source.reset();  // a running source keeps itself alive

    loop().runPending();
    EXPECT_EQ(events, std::vector<std::string>{"count3@0"});
    // Due at the same time as the second firing but scheduled after it.
    loop().performAfterDelay(1, note("main1"));
    loop().advance(10);

    EXPECT_EQ(events, (std::vector<std::string>{"count3@0", "count2@10", "main1@10", "count1@20",
                                                "end@30"}));
    EXPECT_FALSE(handlerOnMain);
    EXPECT_TRUE(watch.expired()) << "a cancelled source lets itself go";
}

TEST_F(RunLoopTest, ManualClockResetDropsPendingWork) {
    bool ran = false;
    loop().performAfterDelay(1, [&] { ran = true; });
    loop().post([&] { ran = true; });
    // Resetting the manual clock to 100 discards the queued perform and post. The advance
    // therefore runs nothing and ends at 105.
    loop().useManualClock(100);
    loop().advance(5);
    EXPECT_FALSE(ran);
    EXPECT_DOUBLE_EQ(loop().now(), 105);
}

TEST_F(RunLoopTest, WaitUntilPumpsPostsFromOtherThreadsAndGivesUpAfterItsTimeout) {
    std::atomic<bool> done{false};
    std::thread worker([&] { loop().post([&] { done = true; }); });
    // `waitUntil` runs the worker's post on the main thread while it waits. The second call gives
    // up after 0.05 s and returns false.
    ASSERT_TRUE(loop().waitUntil([&] { return done.load(); }, 5));
    worker.join();
    EXPECT_FALSE(loop().waitUntil([] { return false; }, 0.05));
}

TEST(RunLoopRealClock, BackgroundSourceAndTimersRunWithTheRealClock) {
    test::Environment environment;
    auto& loop = RunLoop::main();
    // With the real clock, the source ticks every 10 ms and cancels itself on the third tick.
    // `waitUntil` allows 5 s for both that and the 20 ms perform.
    loop.useRealClock();
    std::atomic<int> ticks{0};
    auto source = ns::TimerSource::create(0.01, [&](ns::TimerSource& self) {
        if (++ticks == 3) self.cancel();
    });
    source->resume();
    bool fired = false;
    loop.performAfterDelay(0.02, [&] { fired = true; });
    ASSERT_TRUE(loop.waitUntil([&] { return fired && ticks == 3; }, 5));
}

// Stands in for an event source with descriptors of its own (the web engine's): its wait lasts
// as long as the loop allows, or until interrupted; interruptions before the wait count too.
class RecordingIdleWaiter {
  public:
    // Records the time it was allowed, then waits up to that long or until interrupted. Because
    // `pending_` stays set from an earlier interrupt, the wait returns at once, and the flag is
    // then cleared.
    void wait(double seconds) {
        std::unique_lock lock(mutex_);
        allowed.push_back(seconds);
        changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return pending_; });
        pending_ = false;
    }
    void interrupt() {
        {
            std::lock_guard lock(mutex_);
            pending_ = true;
            ++interruptions;
        }
        changed_.notify_all();
    }
    // Written by the waiting main thread, read when it is done.
    std::vector<double> allowed;
    std::atomic<int> interruptions{0};

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool pending_ = false;
};

TEST(RunLoopIdleWaiter, TheLoopWaitsInItNoLongerThanItMayAndWorkFromElsewhereEndsTheWait) {
    test::Environment environment;
    auto& loop = RunLoop::main();
    loop.useRealClock();
    auto recorder = std::make_shared<RecordingIdleWaiter>();
    loop.setIdleWaiter(std::make_shared<const RunLoop::IdleWaiter>(
        RunLoop::IdleWaiter{[recorder](double seconds) { recorder->wait(seconds); },
                            [recorder] { recorder->interrupt(); }}));
    // With an idle waiter set and no wait interrupter, the loop does its own waiting.
    EXPECT_TRUE(loop.waitsItself());

    // Nothing to do: the loop waits in the waiter, never past its own limit.
    EXPECT_FALSE(loop.waitUntil([] { return false; }, 0.05));
    ASSERT_FALSE(recorder->allowed.empty());
    for (double seconds : recorder->allowed)
        EXPECT_LE(seconds, 0.05);

    // A task posted and a wake-up asked for from another thread interrupt it.
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        loop.post([&] { ran = true; });
        loop.wakeUp();
    });
    ASSERT_TRUE(loop.waitUntil([&] { return ran.load(); }, 5));
    worker.join();
    // At least two interruptions are expected: one from the post and one from `wakeUp`.
    EXPECT_GE(recorder->interruptions, 2);

    // A window that waits for its own events takes the waiting over.
    loop.setWaitInterrupter([] {});
    EXPECT_FALSE(loop.waitsItself());
    // Clearing both hooks leaves the shared main loop without them for later tests.
    loop.setWaitInterrupter(nullptr);
    loop.setIdleWaiter(nullptr);
}

}  // namespace

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/BackgroundPool.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/testing/ScopedStandIn.h"

namespace ns::testing {

// The bottom of a test's world, and of a script's run: while it lives, the main loop runs on
// the manual clock from 0, bound to this thread, with nothing scheduled or posted; background
// work goes to a pool of its own and notifications to a centre of its own. Each area above
// adds its own services (see the areas' testing libraries), building on this one.
//
// When it goes, the loop forgets whatever is still scheduled or posted, the pool drops the jobs
// not started and waits for the running ones, whose replies are dropped too; a loop that was
// on the real clock before goes back to it.
class TaskEnvironment {
  public:
    TaskEnvironment();
    virtual ~TaskEnvironment();
    TaskEnvironment(const TaskEnvironment&) = delete;
    TaskEnvironment& operator=(const TaskEnvironment&) = delete;

    BackgroundPool& pool() const { return pool_->get(); }

    // Waits (real time, bounded) until the pool's work is done and the main loop ran its
    // replies; whether no job is pending then.
    bool drainBackgroundJobs(double realSeconds = 10);

    // Lets go of what the areas hold that may still end timed work as it goes (the
    // application's windows); then runs what that posted.
    virtual void release();

    // Whether what is on its way from outside has arrived (no request in flight); the test
    // waits for it before it looks at what was left.
    virtual bool settled() const;

    // What is left behind now, as one line ("2 timers or delayed performs, 1 background
    // job"); empty when nothing is.
    std::string leftovers() const;

  protected:
    // Drops the pool's jobs not started, waits for the running ones and forgets what they
    // replied, with the rest of the loop's work; later background work goes to the platform's
    // own pool. Each area's environment calls it first as it goes, before its services do:
    // from then on no job of this run touches them.
    void stopBackgroundWork();

    // Each area adds the work of its own that is still under way, as "N things" phrases.
    virtual void addLeftovers(std::vector<std::string>& phrases) const;

  private:
    bool wasManual_;
    std::unique_ptr<ScopedStandIn<BackgroundPool>> pool_;
    ScopedStandIn<NotificationCenter> notifications_;
};

// Adds "1 <one>" or "N <many>" to what is left behind, nothing for 0.
void addLeftoverCount(std::vector<std::string>& phrases, size_t count, const char* one,
                      const char* many);

}  // namespace ns::testing

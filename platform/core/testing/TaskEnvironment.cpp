/*
 * Sets up and tears down a test's world: the constructor notes the loop's clock, stands in a fresh
 * pool and notification centre, and restarts manual time at 0. Teardown goes through
 * stopBackgroundWork, which empties pool_, so the later checks of pool_ keep the other methods
 * answering.
 */
#include "platform/core/testing/TaskEnvironment.h"

#include <memory>

#include "platform/core/RunLoop.h"

namespace ns::testing {

namespace {

RunLoop& loop() {
    return RunLoop::main();
}

}  // namespace

TaskEnvironment::TaskEnvironment()
    : wasManual_(loop().hasManualClock()),
      pool_(std::make_unique<ScopedStandIn<BackgroundPool>>(std::make_unique<BackgroundPool>())),
      notifications_(std::make_unique<NotificationCenter>()) {
    loop().useManualClock(0);
}

TaskEnvironment::~TaskEnvironment() {
    stopBackgroundWork();
    // Only a loop that was on the real clock before goes back to it; one already manual stays
    // manual.
    if (!wasManual_) loop().useRealClock();
}

void TaskEnvironment::stopBackgroundWork() {
    // Whatever the scheduled work holds goes while the areas' services are still in place.
    loop().useManualClock(0);
    if (!pool_) return;
    pool_.reset();
    // The replies of the jobs that were still running.
    loop().useManualClock(0);
}

bool TaskEnvironment::drainBackgroundJobs(double realSeconds) {
    if (!pool_) return true;
    // A job still running after the bound is what the answer below reports.
    static_cast<void>(pool().waitUntilWorkDone(realSeconds));
    loop().runPending();
    return pool().pendingCount() == 0;
}

void TaskEnvironment::release() {
    loop().runPending();
}

bool TaskEnvironment::settled() const {
    return true;
}

// {"2 posted tasks", "1 background job"} gives "2 posted tasks, 1 background job"; no phrases give
// "".
std::string TaskEnvironment::leftovers() const {
    std::vector<std::string> phrases;
    addLeftovers(phrases);
    std::string text;
    for (const auto& phrase : phrases)
        text += (text.empty() ? "" : ", ") + phrase;
    return text;
}

void TaskEnvironment::addLeftovers(std::vector<std::string>& phrases) const {
    const auto outstanding = loop().outstanding();
    addLeftoverCount(phrases, outstanding.timers, "timer or delayed perform",
                     "timers or delayed performs");
    addLeftoverCount(phrases, outstanding.timerSources, "background timer source",
                     "background timer sources");
    addLeftoverCount(phrases, outstanding.postedTasks, "posted task", "posted tasks");
    // After stopBackgroundWork pool_ is empty and no job count is added.
    if (pool_)
        addLeftoverCount(phrases, pool().pendingCount(), "background job", "background jobs");
}

void addLeftoverCount(std::vector<std::string>& phrases, size_t count, const char* one,
                      const char* many) {
    if (count == 0) return;
    phrases.push_back(std::to_string(count) + " " + (count == 1 ? one : many));
}

}  // namespace ns::testing

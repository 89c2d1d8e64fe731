#include "tests/support/TestEnvironment.h"

#include "platform/core/RunLoop.h"
#include "tests/support/EnvironmentLayer.h"

namespace test {

namespace {

// The innermost environment alive; the static helpers ask it.
Environment*& current() {
    static Environment* environment = nullptr;
    return environment;
}

}  // namespace

Environment::Environment(ui::Size screen)
    : world_(makeLayerEnvironment(screen, sandbox_)), outer_(current()) {
    current() = this;
}

Environment::~Environment() {
    finish();
    world_.reset();
    current() = outer_;
}

void Environment::finish() {
    if (finished_) return;
    finished_ = true;
    // The windows go first: what they own may end its own timers as it goes.
    world_->release();
    // Work already handed to the pool (a picture being decoded for a view the test looked
    // at) is let finish, with a bound, so that it cannot reach into the next test; what is
    // still running after that was left behind.
    world_->drainBackgroundJobs(backgroundDrainSeconds_);
    if (const auto left = world_->leftovers(); !left.empty()) {
        ADD_FAILURE() << "the test left work behind: " << left;
    }
}

bool Environment::settleRequests(double realSeconds) {
    auto* environment = current();
    if (!environment) return true;
    auto& world = *environment->world_;
    return ns::RunLoop::main().waitUntil([&world] { return world.settled(); }, realSeconds);
}

std::string Environment::leftovers() {
    auto* environment = current();
    return environment ? environment->world_->leftovers() : std::string();
}

}  // namespace test

#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/RunLoop.h"
#include "tests/support/FixtureServer.h"

namespace test {

// Replies of a route held at the server until the test releases each, in the order their
// requests arrived. Declare it after the server (or the app that holds it): when it goes,
// whatever is still held is let go with a failed status, so that the server can stop.
class HeldReplies {
  public:
    HeldReplies() = default;
    HeldReplies(const HeldReplies&) = delete;
    HeldReplies& operator=(const HeldReplies&) = delete;
    ~HeldReplies() {
        std::lock_guard lock(state_->mutex);
        state_->gone = true;
        state_->changed.notify_all();
    }

    FixtureServer::Handler handler() {
        return [state = state_](const RecordedRequest&) {
            std::unique_lock lock(state->mutex);
            const size_t index = state->replies.size();
            state->replies.emplace_back();
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->gone || state->replies[index]; });
            return state->replies[index] ? *state->replies[index] : RouteReply{500};
        };
    }

    // Whether `count` requests have arrived within a bounded real wait, the main loop running
    // meanwhile (it sends them).
    [[nodiscard]] bool waitForArrivals(size_t count) {
        return ns::RunLoop::main().waitUntil(
            [&] {
                std::lock_guard lock(state_->mutex);
                return state_->replies.size() >= count;
            },
            10);
    }
    // Answers the request that arrived `index`th (from 0).
    void release(size_t index, RouteReply reply) {
        std::lock_guard lock(state_->mutex);
        state_->replies.at(index) = std::move(reply);
        state_->changed.notify_all();
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::optional<RouteReply>> replies;
        bool gone = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace test

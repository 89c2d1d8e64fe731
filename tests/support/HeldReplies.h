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

    // Holds each request; `answer`, when given, makes the reply of one released without a reply
    // of its own.
    FixtureServer::Handler handler(FixtureServer::Handler answer = {}) {
        return [state = state_, answer = std::move(answer)](const RecordedRequest& request) {
            std::unique_lock lock(state->mutex);
            const size_t index = state->held.size();
            state->held.emplace_back();
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->gone || state->held[index].released; });
            const Held held = state->held[index];
            lock.unlock();
            if (held.reply) return *held.reply;
            if (held.released && answer) return answer(request);
            return RouteReply{500};
        };
    }

    // Whether `count` requests have arrived within a bounded real wait, the main loop running
    // meanwhile (it sends them).
    [[nodiscard]] bool waitForArrivals(size_t count) {
        return ns::RunLoop::main().waitUntil([&] { return arrivals() >= count; }, 10);
    }
    size_t arrivals() const {
        std::lock_guard lock(state_->mutex);
        return state_->held.size();
    }
    // Answers the request that arrived `index`th (from 0).
    void release(size_t index, RouteReply reply) { let(index, std::move(reply)); }
    // Answers it as the handler's `answer` makes it.
    void release(size_t index) { let(index, std::nullopt); }

  private:
    struct Held {
        bool released = false;
        std::optional<RouteReply> reply;
    };
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Held> held;
        bool gone = false;
    };

    void let(size_t index, std::optional<RouteReply> reply) {
        std::lock_guard lock(state_->mutex);
        auto& held = state_->held.at(index);
        held.released = true;
        held.reply = std::move(reply);
        state_->changed.notify_all();
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace test

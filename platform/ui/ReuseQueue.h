#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The views a list keeps for reuse, per reuse identifier, and the factories registered for the
// identifiers. Tables and grids share it for their cells and their supplementary views.
template <class ViewType>
class ReuseQueue {
  public:
    using Factory = std::function<std::shared_ptr<ViewType>()>;

    // A later registration for the same identifier replaces the earlier one.
    void registerFactory(const std::string& identifier, Factory factory) {
        factories_[identifier] = std::move(factory);
    }
    bool isRegistered(const std::string& identifier) const {
        return factories_.count(identifier) > 0;
    }

    // A queued view (the one queued last), else a new one from the registered factory, else
    // nullptr.
    std::shared_ptr<ViewType> dequeue(const std::string& identifier) {
        if (auto queued = queues_.find(identifier);
            queued != queues_.end() && !queued->second.empty()) {
            auto view = std::move(queued->second.back());
            queued->second.pop_back();
            return view;
        }
        if (auto factory = factories_.find(identifier); factory != factories_.end()) {
            return factory->second();
        }
        return nullptr;
    }

    // Beyond a screenful per identifier a view is let go: a list that builds new cells instead
    // of dequeuing them must not keep every cell it ever made.
    void enqueue(const std::string& identifier, std::shared_ptr<ViewType> view) {
        auto& queue = queues_[identifier];
        if (queue.size() < kMaximumQueued) queue.push_back(std::move(view));
    }

    size_t queuedCount() const {
        size_t count = 0;
        for (const auto& [identifier, views] : queues_)
            count += views.size();
        return count;
    }

  private:
    static constexpr size_t kMaximumQueued = 64;

    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<ViewType>>> queues_;
};

}  // namespace ui

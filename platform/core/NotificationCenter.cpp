/*
 * Keeps name-keyed observations in one list under a single mutex and delivers posts synchronously.
 * addObserver records a weak owner, its raw address and a shared handler; postNotificationName
 * copies the live matches out under the lock, then calls each handler unlocked.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>

#include "platform/core/StandIn.h"

namespace ns {

NotificationCenter& NotificationCenter::defaultCenter() {
    if (auto* standIn = StandIn<NotificationCenter>::current()) return *standIn;
    // Allocated once and never deleted, so the reference stays valid until the process ends.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(const std::shared_ptr<void>& owner, const std::string& name,
                                     Handler handler) {
    std::lock_guard lock(mutex_);
    // The raw address sits beside the weak pointer so removeObserver can still match an owner that
    // has already expired.
    entries_.push_back({owner, owner.get(), name, std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::removeObserver(const void* owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [owner](const Entry& e) { return e.ownerAddress == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_,
                  [&](const Entry& e) { return e.ownerAddress == owner && e.name == name; });
}

void NotificationCenter::postNotificationName(const std::string& name, std::any object) {
    struct Delivery {
        std::shared_ptr<void> owner;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Delivery> deliveries;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [](const Entry& e) { return e.owner.expired(); });
        for (const auto& entry : entries_) {
            if (entry.name != name) continue;
            // Locking here skips owners freed since the sweep and keeps each one alive until its
            // handler returns.
            if (auto owner = entry.owner.lock()) deliveries.push_back({owner, entry.handler});
        }
    }
    Notification notification{name, std::move(object)};
    for (const auto& delivery : deliveries) {
        // An observer removed by an earlier one in this same delivery is no longer called.
        bool stillObserving;
        {
            std::lock_guard lock(mutex_);
            stillObserving = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
                // Matched by handler pointer: an owner that removes and re-adds the same name gets
                // a new handler, so the old delivery is skipped.
                return e.handler == delivery.handler;
            });
        }
        if (stillObserving) (*delivery.handler)(notification);
    }
}

size_t NotificationCenter::observerCountForTesting() {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const Entry& e) { return e.owner.expired(); });
    return entries_.size();
}

}  // namespace ns

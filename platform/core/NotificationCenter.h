#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ns {

struct Notification {
    std::string name;
    std::any object;  // the sender, when the poster names one
};

// Observers are held weakly: one that was freed without removing itself is skipped and
// forgotten. Delivery is synchronous, on the posting thread, in registration order; an
// observer added while a notification is delivered does not get that notification.
class NotificationCenter {
  public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `owner` decides the observation's lifetime; `handler` runs only while it is alive.
    void addObserver(const std::shared_ptr<void>& owner, const std::string& name, Handler handler);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);

    void postNotificationName(const std::string& name, std::any object = {});

    size_t observerCountForTesting();

  private:
    struct Entry {
        std::weak_ptr<void> owner;
        const void* ownerAddress;
        std::string name;
        std::shared_ptr<Handler> handler;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace ns

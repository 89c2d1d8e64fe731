#pragma once

#include <atomic>

namespace ns {

// Where a process-wide service's `shared()` looks first. A test, or a script run, puts an
// instance of its own there for as long as it runs (through the area's testing library), so
// that it starts from a fresh service and leaves nothing of it to the next; without one,
// `shared()` answers the service's own instance, made on first use. Safe from any thread.
template <class T>
class StandIn {
  public:
    static T* current() { return slot().load(std::memory_order_acquire); }
    // Puts `instance` in place (nullptr: none) and answers the one it replaces.
    static T* exchange(T* instance) { return slot().exchange(instance, std::memory_order_acq_rel); }

  private:
    static std::atomic<T*>& slot() {
        static std::atomic<T*> instance{nullptr};
        return instance;
    }
};

}  // namespace ns

#pragma once

#include <memory>

#include "platform/core/StandIn.h"

namespace ns::testing {

// Puts `instance` in place of a process-wide service's own for as long as it lives (see
// StandIn.h); the one before comes back when it goes, and `instance` goes after that.
template <class T>
class ScopedStandIn {
  public:
    explicit ScopedStandIn(std::unique_ptr<T> instance)
        : instance_(std::move(instance)), previous_(StandIn<T>::exchange(instance_.get())) {}
    ~ScopedStandIn() {
        StandIn<T>::exchange(previous_);
        instance_.reset();
    }
    ScopedStandIn(const ScopedStandIn&) = delete;
    ScopedStandIn& operator=(const ScopedStandIn&) = delete;

    T& get() const { return *instance_; }

  private:
    std::unique_ptr<T> instance_;
    T* previous_;
};

}  // namespace ns::testing

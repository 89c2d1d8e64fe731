#pragma once

namespace ns {
class BackgroundPool;
}

namespace automation {

// What the app driver needs of the platform it runs in: the environment of a test or of a
// script run implements it (see testing/PlatformEnvironment.h).
class DriverEnvironment {
  public:
    virtual ~DriverEnvironment() = default;
    // Ends the application: its windows, its delegate and whatever they hold.
    virtual void release() = 0;
    // Whether no request is in flight.
    virtual bool settled() const = 0;
    // The pool that background work runs on.
    virtual ns::BackgroundPool& pool() const = 0;
};

}  // namespace automation

#pragma once

#include "platform/media/AudioOutput.h"

namespace media::testing {

// Whether sound may open a device, for as long as it lives (tests, scripts and headless runs
// stay silent whatever the machine has); what was allowed before comes back when it goes.
class ScopedAudioDevices {
  public:
    explicit ScopedAudioDevices(bool allowed = false)
        : previous_(AudioOutput::setDevicesAllowed(allowed)) {}
    ~ScopedAudioDevices() { AudioOutput::setDevicesAllowed(previous_); }
    ScopedAudioDevices(const ScopedAudioDevices&) = delete;
    ScopedAudioDevices& operator=(const ScopedAudioDevices&) = delete;

  private:
    bool previous_;
};

}  // namespace media::testing

#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/ModuleLibrary.h"

// What passes between the program and the sound module (platform/media/sdl), which plays
// through SDL2 and calls nothing of the program.

namespace media {

inline constexpr const char* kAudioModule = "vantoro_media_sdl";
inline constexpr const char* kAudioEntry = "vantoroOpenAudioDevice";

// The default audio device, opened for interleaved 16-bit stereo at 44.1 kHz and playing.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Queues `frames` frames (two samples each) behind what is playing.
    virtual void queue(const int16_t* samples, size_t frames) = 0;
    virtual void setPaused(bool paused) = 0;
    // Forgets what is queued.
    virtual void clear() = 0;
};

// The module's entry: the default device, which the caller owns, or null when none can be
// opened.
using AudioEntry = AudioDevice*();

}  // namespace media

VANTORO_MODULE_ENTRY media::AudioEntry vantoroOpenAudioDevice;

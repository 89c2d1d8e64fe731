#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace media {

class AudioDevice;

// Where decoded sound goes: the default audio device through SDL2 when one can be opened, at
// the system volume × the player's volume; without a device the samples are dropped. Samples
// are interleaved 16-bit stereo at 44.1 kHz. SDL2 lives in its module (libvantoro_media_sdl.so),
// opened by the first output made while devices are allowed.
class AudioOutput {
  public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool hasDevice() const { return device_ != nullptr; }
    void play(const int16_t* samples, size_t frames, double volume);
    void setPaused(bool paused);
    // Forgets what is queued (after a seek).
    void clear();

    // Whether any output may open a device; tests and headless runs turn it off. Answers
    // whether they were allowed before.
    static bool setDevicesAllowed(bool allowed);
    // How many outputs were made while devices were allowed (whether or not one opened).
    static int deviceRequestCountForTesting();

  private:
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace media

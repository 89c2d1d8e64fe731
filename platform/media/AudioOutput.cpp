/*
 * Gives each output its own device when devices are allowed and the environment does not switch
 * sound off. Two process-wide atomics, read at construction, decide whether a device may open and
 * count the attempts. Every playback call does nothing without a device.
 */
#include "platform/media/AudioOutput.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/media/AudioModule.h"

namespace media {

namespace {

std::atomic<bool> devicesAllowed{true};
std::atomic<int> deviceRequests{0};

}  // namespace

bool AudioOutput::setDevicesAllowed(bool allowed) {
    return devicesAllowed.exchange(allowed);
}

int AudioOutput::deviceRequestCountForTesting() {
    return deviceRequests;
}

AudioOutput::AudioOutput() {
    if (!devicesAllowed) return;
    ++deviceRequests;
    // Without sound the module is not even opened.
    if (std::getenv("VANTORO_NO_AUDIO")) return;
    // Resolved once, by the first output that gets this far; later outputs reuse the same entry.
    static auto* const open = ns::moduleFunction<AudioEntry>(kAudioModule, kAudioEntry);
    device_.reset(open());
}

AudioOutput::~AudioOutput() = default;

void AudioOutput::play(const int16_t* samples, size_t frames, double volume) {
    if (!device_) return;
    const double gain = std::clamp(volume, 0.0, 1.0);
    // Each frame is a stereo pair, so 512 frames copy 1024 samples.
    std::vector<int16_t> scaled(samples, samples + frames * 2);
    for (int16_t& sample : scaled)
        sample = static_cast<int16_t>(sample * gain);
    device_->queue(scaled.data(), frames);
}

void AudioOutput::setPaused(bool paused) {
    if (device_) device_->setPaused(paused);
}

void AudioOutput::clear() {
    if (device_) device_->clear();
}

}  // namespace media

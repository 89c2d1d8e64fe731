#include "platform/media/AudioOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace media {

namespace {

std::atomic<bool> devicesAllowed{true};
std::atomic<int> deviceRequests{0};

// SDL's audio is set up once per process and only when a device may exist at all.
bool audioSubsystemReady() {
    static const bool ready = [] {
        if (std::getenv("VANTORO_NO_AUDIO")) return false;
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }();
    return ready;
}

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
    if (!audioSubsystemReady()) return;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioOutput::play(const int16_t* samples, size_t frames, double volume) {
    if (device_ == 0) return;
    const double gain = std::clamp(volume, 0.0, 1.0);
    std::vector<int16_t> scaled(samples, samples + frames * 2);
    for (int16_t& sample : scaled)
        sample = static_cast<int16_t>(sample * gain);
    SDL_QueueAudio(device_, scaled.data(), static_cast<uint32_t>(scaled.size() * sizeof(int16_t)));
}

void AudioOutput::setPaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioOutput::clear() {
    if (device_ != 0) SDL_ClearQueuedAudio(device_);
}

}  // namespace media

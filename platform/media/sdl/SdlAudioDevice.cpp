#include <SDL2/SDL.h>
#include <dlfcn.h>

#include "platform/media/AudioModule.h"

namespace media {

namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA, which SDL may try, writes its own diagnostics to standard error: a dozen lines on a
// machine without a sound card. The program's console carries its log alone, and a device
// that cannot be opened is reported by SDL anyway. The library is the one SDL opens later.
void quietenAlsa() {
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto* setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(ignoreAlsaMessage);
}

// SDL's audio is set up once per process, by the first device asked for.
bool audioSubsystemReady() {
    static const bool ready = [] {
        quietenAlsa();
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }();
    return ready;
}

class SdlAudioDevice : public AudioDevice {
  public:
    explicit SdlAudioDevice(SDL_AudioDeviceID device) : device_(device) {
        SDL_PauseAudioDevice(device_, 0);
    }
    ~SdlAudioDevice() override { SDL_CloseAudioDevice(device_); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void queue(const int16_t* samples, size_t frames) override {
        SDL_QueueAudio(device_, samples, static_cast<uint32_t>(frames * 2 * sizeof(int16_t)));
    }
    void setPaused(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }
    void clear() override { SDL_ClearQueuedAudio(device_); }

  private:
    SDL_AudioDeviceID device_;
};

}  // namespace

}  // namespace media

media::AudioDevice* vantoroOpenAudioDevice() {
    if (!media::audioSubsystemReady()) return nullptr;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) return nullptr;
    return new media::SdlAudioDevice(device);
}

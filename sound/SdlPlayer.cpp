#include "SdlPlayer.h"

#include <SDL.h>

#include <mutex>

namespace WaveBld {

namespace {

constexpr int kRate = 44100;          // samples per second
constexpr Uint16 kBufferFrames = 256; // frames per device buffer, about 6 ms

// Queued playback on one device. The device stays open for the life of the process:
// reopening the stream for each sound loses its start on Bluetooth and power-saving
// outputs. Without a device every call is a no-op and the next play tries again.
class QueuePlayer final : public Player {
public:
    ~QueuePlayer() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
        }
        if (audioUp_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    void Play(const std::string& path) override {
        // Read at the call, so a later rewrite of the file cannot change this sound.
        std::vector<std::int16_t> samples;
        ReadWaveFile(path, samples);
        std::lock_guard lock(mutex_);
        if (!OpenDevice()) {
            return;
        }
        // Whatever played is cut off; an unreadable file leaves silence.
        SDL_ClearQueuedAudio(device_);
        if (!samples.empty()) {
            SDL_QueueAudio(device_, samples.data(),
                           static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
        }
        SDL_PauseAudioDevice(device_, 0);
    }

    void Stop() override {
        std::lock_guard lock(mutex_);
        if (device_ != 0) {
            SDL_ClearQueuedAudio(device_);
        }
    }

private:
    bool OpenDevice() {
        if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
            // The output went away (server restart, unplugged card): start over.
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        if (device_ != 0) {
            return true;
        }
        if (!audioUp_) {
            // SDL would otherwise take over SIGINT and SIGTERM, and the program
            // would no longer end on Ctrl+C or at logout.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                return false;
            }
            audioUp_ = true;
        }
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = kBufferFrames;
        // No allowed changes: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ == 0) {
            // Let the next attempt choose a driver afresh, e.g. once a sound server is up.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioUp_ = false;
            return false;
        }
        return true;
    }

    std::mutex mutex_;
    SDL_AudioDeviceID device_ = 0;
    bool audioUp_ = false;
};

} // namespace

Player& SdlPlayer() {
    static QueuePlayer player;
    return player;
}

} // namespace WaveBld

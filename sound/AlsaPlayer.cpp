// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlsaPlayer.h"

#include "AlsaLibrary.h"
#include "DeviceThread.h"
#include "SampleRate.h"
#include "WriteAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace WaveBld {

namespace {

using Clock = AudioClock;

constexpr const char* kDevice = "default";
constexpr const char* kDescription = "ALSA default device";
// What the device holds ahead of the speaker, and so about how late a cut lands; ALSA splits
// it into periods of about 10 ms, the unit the player writes in.
constexpr unsigned kLatency_us = 40'000; // us
// Silence written ahead of the first sound after the device is opened: a device that has
// just started may swallow its first few milliseconds, and never of a sound.
constexpr std::int64_t kLeadPeriods = 2;

void Unheard(const char*, int, const char*, int, const char*, ...) {}

// The device and everything written to it, owned by the playback thread (DeviceThread.h).
// Its thread waits on the requests' own slot.
class AlsaOutput final : public DeviceOutput {
public:
    AlsaOutput(std::chrono::milliseconds idleRelease, OutputReport report);

    // ---- the playback thread ----
    void Run();

private:
    void Serve(const Clip* clip);
    void Idle(DeviceRequests::Lock& lock);
    bool Open();
    std::optional<Clock::time_point> Step();
    void Recover(int error);
    void Close();

    const std::int64_t idleFrames_;

    // The playback thread's own.
    const AlsaLibrary* snd_ = nullptr;
    std::string loadFailure_;
    snd_pcm_t* pcm_ = nullptr; // nullptr while closed
    std::int64_t buffer_ = 0;  // frames the device holds
    std::int64_t period_ = 0;  // frames written at once
    std::vector<std::int16_t> periodSamples_;
    std::size_t unwritten_ = 0; // frames at the end of periodSamples_ the device has yet to take
    std::optional<WriteAhead> ahead_; // while the device is open
};

AlsaOutput::AlsaOutput(std::chrono::milliseconds idleRelease, OutputReport report)
    : DeviceOutput(std::move(report)),
      idleFrames_(std::max<std::int64_t>(idleRelease.count(), 0) * kSampleRate / 1000) {}

void AlsaOutput::Run() {
    snd_ = LoadAlsaLibrary(&loadFailure_);
    if (snd_ != nullptr) {
        // The player says itself, once, what became of the device; libasound would print
        // its own lines for every failed open.
        snd_->lib_error_set_handler(&Unheard);
        // Reads the configuration files now rather than for the first sound.
        snd_->config_update();
    }
    // Tried once at once, so whether anything can sound is told before the first sound.
    if (Open()) {
        Close();
    }
    requests_.Run([this](const Clip* clip) { Serve(clip); },
                  [this](DeviceRequests::Lock& lock) { Idle(lock); });
    Close();
    requests_.Ended();
}

// Between requests: a closed device waits for the next, an open one is written a period or
// waits for the clock.
void AlsaOutput::Idle(DeviceRequests::Lock& lock) {
    if (pcm_ == nullptr) {
        requests_.Wait(lock);
        return;
    }
    lock.unlock();
    const std::optional<Clock::time_point> due = Step();
    lock.lock();
    if (due) {
        requests_.WaitUntil(lock, *due);
    }
}

// What the device already holds cannot be taken back: the sound goes from the next frame to
// be written on. A device opened for the sound first gets a little silence.
void AlsaOutput::Serve(const Clip* clip) {
    const bool opening = pcm_ == nullptr;
    if (opening && (clip == nullptr || !Open())) {
        return;
    }
    ahead_->Place(clip, opening);
}

// S16 mono at the library's rate, a short buffer, resampled by ALSA where the device needs
// another rate. Non-blocking, so a device another program holds is an error at once rather
// than a wait.
bool AlsaOutput::Open() {
    if (snd_ == nullptr) {
        report_(false, loadFailure_);
        return false;
    }
    snd_pcm_t* pcm = nullptr;
    int error = snd_->pcm_open(&pcm, kDevice, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error >= 0) {
        error = snd_->pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                     kSampleRate, 1, kLatency_us);
    }
    snd_pcm_uframes_t buffer = 0, period = 0;
    if (error >= 0) {
        error = snd_->pcm_get_params(pcm, &buffer, &period);
    }
    if (error >= 0 && (period == 0 || buffer < period)) {
        error = -EINVAL;
    }
    if (error < 0) {
        if (pcm != nullptr) {
            snd_->pcm_close(pcm);
        }
        report_(false,
                std::string("cannot open the ALSA default device: ") + snd_->strerror(error));
        return false;
    }
    pcm_ = pcm;
    buffer_ = static_cast<std::int64_t>(buffer);
    period_ = static_cast<std::int64_t>(period);
    periodSamples_.assign(static_cast<std::size_t>(period_), 0);
    unwritten_ = 0;
    ahead_.emplace(buffer_, kLeadPeriods * period_, Clock::now());
    report_(true, kDescription);
    return true;
}

// Writes one period, or says until when to wait for the clock: nullopt to go on at once.
std::optional<Clock::time_point> AlsaOutput::Step() {
    if (ahead_->Idle(idleFrames_)) {
        Close(); // the last sound has played out and idleRelease has passed since
        return std::nullopt;
    }
    const Clock::time_point now = Clock::now();
    if (unwritten_ == 0) {
        if (const auto due = ahead_->PacedUntil(period_, now)) {
            return due;
        }
    }
    const snd_pcm_sframes_t avail = snd_->pcm_avail(pcm_);
    if (avail < 0) {
        Recover(static_cast<int>(avail));
        return std::nullopt;
    }
    ahead_->Room(avail);
    if (avail < period_) {
        // Room for a period comes within a period; the wait is bounded all the same, so
        // requests and the destructor are never kept waiting on a device that stopped.
        const int wait_ms = static_cast<int>(2 * period_ * 1000 / kSampleRate) + 1;
        const int waited = snd_->pcm_wait(pcm_, wait_ms);
        if (waited < 0) {
            Recover(waited);
        }
        return std::nullopt;
    }
    if (unwritten_ == 0) {
        ahead_->NextPeriod(periodSamples_, now);
        unwritten_ = periodSamples_.size();
    }
    const std::size_t from = periodSamples_.size() - unwritten_;
    const snd_pcm_sframes_t n = snd_->pcm_writei(pcm_, periodSamples_.data() + from,
                                                 static_cast<snd_pcm_uframes_t>(unwritten_));
    if (n == -EAGAIN) {
        return std::nullopt; // the room went to nobody else: the next step waits for it
    }
    if (n < 0) {
        Recover(static_cast<int>(n));
        return std::nullopt;
    }
    unwritten_ -= static_cast<std::size_t>(n);
    return std::nullopt;
}

// An underrun, or a device suspended and resumed: the device starts again from an empty
// buffer, and at the last write it held at most a buffer.
void AlsaOutput::Recover(int error) {
    if (snd_->pcm_recover(pcm_, error, 1) < 0) {
        const std::string reason = snd_->strerror(error);
        Close();
        report_(false, "the ALSA default device failed: " + reason);
        return;
    }
    unwritten_ = 0;
    ahead_->Stall(Clock::now(), buffer_);
}

// What the device still holds is idle silence, or a stream being given up.
void AlsaOutput::Close() {
    if (pcm_ != nullptr) {
        snd_->pcm_close(pcm_);
        pcm_ = nullptr;
    }
    ahead_.reset();
}

} // namespace

std::unique_ptr<Player> MakeAlsaPlayer(std::chrono::milliseconds idleRelease, OutputReport report) {
    return std::make_unique<DeviceThreadPlayer<AlsaOutput>>(idleRelease, std::move(report));
}

} // namespace WaveBld

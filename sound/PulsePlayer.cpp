// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulsePlayer.h"

#include "PulseLibrary.h"
#include "SampleRate.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace WaveBld {

namespace {

using Clock = std::chrono::steady_clock;
using Samples = std::vector<std::int16_t>;

// What the server keeps buffered ahead of the speaker: long enough that a busy machine does
// not let it run dry in the middle of a tone. A new sound still starts at once, because it
// replaces what is buffered instead of queuing behind it.
constexpr pa_usec_t kTargetBuffer_us = 250 * PA_USEC_PER_MSEC;
// A sound is handed over whole up to this length; the rest of a longer one follows as the
// server asks for it. Stays well below the 4 MiB a server buffers per stream.
constexpr std::size_t kWholeSamples = 16 * static_cast<std::size_t>(kSampleRate); // 16 s
// How long a play asked for before the stream is open may wait for it: a local server
// accepts a connection well within it, and a sound started this late is not yet heard as a
// late answer to the key.
constexpr auto kStartWindow = std::chrono::milliseconds(150);
// A server that leaves a request unanswered this long is taken as stopped or hung: plays are
// dropped from then on ...
constexpr auto kStallAfter = std::chrono::milliseconds(100);
// ... and after this long the connection is dropped, so nothing it still holds plays late.
constexpr auto kReplyTimeout = std::chrono::milliseconds(500);
constexpr auto kConnectTimeout = std::chrono::seconds(3);
constexpr pa_usec_t kTick_us = 20 * PA_USEC_PER_MSEC; // how often the limits above are checked

// The stream lives on libpulse's own loop thread. The caller's thread never touches libpulse
// and never waits for it: Play and Stop leave a request in a slot and wake the loop through
// an eventfd, so a hung or absent server cannot block the window.
class StreamPlayer final : public Player {
public:
    StreamPlayer() {
        wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0) {
            broken_ = true;
            return;
        }
        Wake(); // connect as soon as the loop runs, so the first sound need not wait for it
        // Opening libpulse takes a few milliseconds; the caller's thread is building a window.
        starter_ = std::thread([this] { StartLoop(); });
    }

    ~StreamPlayer() override {
        if (starter_.joinable()) {
            starter_.join();
        }
        if (running_) {
            pa_->threaded_mainloop_lock(loop_);
            Drop();
            pa_->threaded_mainloop_unlock(loop_);
            pa_->threaded_mainloop_stop(loop_);
        }
        if (api_ != nullptr) {
            api_->io_free(wake_);
            api_->time_free(tick_);
        }
        if (loop_ != nullptr) {
            pa_->threaded_mainloop_free(loop_);
        }
        if (wakeFd_ >= 0) {
            ::close(wakeFd_);
        }
    }

    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    void Play(std::shared_ptr<const Clip> clip) override {
        Request request{Request::Kind::Play, {}, Clock::now()};
        if (clip != nullptr) {
            request.samples = clip->samples;
        }
        Post(std::move(request));
    }

    void Stop() override { Post({Request::Kind::Stop, {}, Clock::now()}); }

private:
    struct Request {
        enum class Kind { Play, Stop } kind;
        Samples samples;
        Clock::time_point asked;
    };
    struct Pending {
        Samples samples;
        Clock::time_point deadline;
    };
    struct Sent {
        pa_operation* op;
        Clock::time_point at;
    };

    // ---- the starter thread, once ----

    // Requests posted before the loop runs wait in the slot; the eventfd already counts their
    // wake-ups, so the loop takes them as soon as it starts.
    void StartLoop() {
        pa_ = LoadPulseLibrary();
        loop_ = pa_ != nullptr ? pa_->threaded_mainloop_new() : nullptr;
        if (loop_ == nullptr) {
            broken_ = true;
            return;
        }
        api_ = pa_->threaded_mainloop_get_api(loop_);
        wake_ = api_->io_new(api_, wakeFd_, PA_IO_EVENT_INPUT, &StreamPlayer::OnWake, this);
        tick_ = api_->time_new(api_, nullptr, &StreamPlayer::OnTick, this);
        if (pa_->threaded_mainloop_start(loop_) < 0) {
            broken_ = true;
            return;
        }
        running_ = true;
    }

    // ---- the caller's thread ----

    // Only the latest request counts: a stop after a play silences it, a play after a stop
    // replaces the silence.
    void Post(Request request) {
        if (broken_) {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            request_ = std::move(request);
        }
        Wake();
    }

    void Wake() const {
        const std::uint64_t one = 1;
        // Cannot block (non-blocking eventfd) and cannot usefully fail: the counter only
        // overflows after 2^64 - 1 unread wake-ups.
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    }

    // ---- the loop thread ----

    static void OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(fd, &count, sizeof count);
        static_cast<StreamPlayer*>(self)->TakeRequest();
    }

    void TakeRequest() {
        std::optional<Request> request;
        {
            std::lock_guard lock(mutex_);
            request.swap(request_);
        }
        if (context_ == nullptr) {
            Connect();
        }
        if (!request) {
            return;
        }
        if (request->kind == Request::Kind::Stop) {
            pending_.reset();
            Silence();
        } else if (Ready()) {
            Start(std::move(request->samples));
        } else if (context_ != nullptr) {
            // Not open yet: the sound may still start within its window, or not at all.
            pending_ = Pending{std::move(request->samples), request->asked + kStartWindow};
            ArmTick();
        }
    }

    void Connect() {
        context_ = pa_->context_new(api_, program_invocation_short_name);
        if (context_ == nullptr) {
            return;
        }
        pa_->context_set_state_callback(context_, &StreamPlayer::OnContextState, this);
        connectStarted_ = Clock::now();
        // No autospawn: a trainer must not start a sound server of its own.
        if (pa_->context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            Drop();
            return;
        }
        ArmTick();
    }

    static void OnContextState(pa_context* context, void* self) {
        auto* player = static_cast<StreamPlayer*>(self);
        switch (player->pa_->context_get_state(context)) {
        case PA_CONTEXT_READY:
            player->OpenStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            player->DropSoon();
            break;
        default:
            break;
        }
    }

    void OpenStream() {
        const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(kSampleRate), 1};
        stream_ = pa_->stream_new(context_, "Morse", &format, nullptr);
        if (stream_ == nullptr) {
            DropSoon();
            return;
        }
        pa_->stream_set_state_callback(stream_, &StreamPlayer::OnStreamState, this);
        pa_->stream_set_write_callback(stream_, &StreamPlayer::OnWriteRequest, this);
        pa_->stream_set_suspended_callback(stream_, &StreamPlayer::OnSuspended, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(pa_->usec_to_bytes(kTargetBuffer_us, &format));
        // No prebuffering: the stream runs from the start and goes on through silence, so the
        // output never suspends and the first element of a sound is never clipped.
        attr.prebuf = 0;
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        if (pa_->stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                         nullptr) < 0) {
            DropSoon();
        }
    }

    static void OnStreamState(pa_stream* stream, void* self) {
        auto* player = static_cast<StreamPlayer*>(self);
        switch (player->pa_->stream_get_state(stream)) {
        case PA_STREAM_READY:
            player->connectStarted_.reset();
            if (player->pending_ && Clock::now() <= player->pending_->deadline) {
                player->Start(std::move(player->pending_->samples));
            }
            player->pending_.reset();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            player->DropSoon();
            break;
        default:
            break;
        }
    }

    bool Ready() const {
        return stream_ != nullptr && pa_->stream_get_state(stream_) == PA_STREAM_READY;
    }

    // The new sound replaces whatever the server still holds. It is written at the server's
    // read index, so it starts with the next sample played: a flush before a write at the write
    // index would let the server read on between the two and drop the sound's first
    // milliseconds. The write only covers its own length, so it is padded with silence over
    // whatever is left of a longer earlier sound. A sound that cannot be heard now (suspended
    // output, unresponsive server) is dropped rather than played late.
    void Start(Samples samples) {
        const bool stalled = !sent_.empty() && Clock::now() - sent_.front().at > kStallAfter;
        if (stalled || pa_->stream_is_suspended(stream_) == 1) {
            Silence();
            return;
        }
        if (samples.size() < lastSound_) {
            samples.resize(lastSound_, 0);
        }
        lastSound_ = samples.size();
        rest_ = std::move(samples);
        restAt_ = 0;
        atReadIndex_ = true;
        Feed(kWholeSamples * sizeof(std::int16_t));
    }

    void Silence() {
        rest_.clear();
        restAt_ = 0;
        lastSound_ = 0;
        if (Ready()) {
            Track(pa_->stream_flush(stream_, nullptr, nullptr));
        }
    }

    // Writes up to maxBytes of what is left of the sound: its start at the read index, the
    // rest after what was written before.
    void Feed(std::size_t maxBytes) {
        const std::size_t n = std::min(rest_.size() - restAt_, maxBytes / sizeof(std::int16_t));
        if (n == 0) {
            return;
        }
        pa_->stream_write(stream_, rest_.data() + restAt_, n * sizeof(std::int16_t), nullptr, 0,
                          atReadIndex_ ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE);
        atReadIndex_ = false;
        restAt_ += n;
        if (restAt_ == rest_.size()) {
            rest_.clear();
            restAt_ = 0;
        }
    }

    static void OnWriteRequest(pa_stream*, std::size_t bytes, void* self) {
        static_cast<StreamPlayer*>(self)->Feed(bytes);
    }

    // Whatever was buffered when the output was suspended would sound on resume, late.
    static void OnSuspended(pa_stream* stream, void* self) {
        auto* player = static_cast<StreamPlayer*>(self);
        if (player->pa_->stream_is_suspended(stream) == 1) {
            player->Silence();
        }
    }

    void Track(pa_operation* op) {
        if (op != nullptr) {
            sent_.push_back({op, Clock::now()});
            ArmTick();
        }
    }

    void ArmTick(pa_usec_t delay_us = kTick_us) {
        timeval when{};
        pa_->gettimeofday(&when);
        pa_->timeval_add(&when, delay_us);
        api_->time_restart(tick_, &when);
    }

    static void OnTick(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        static_cast<StreamPlayer*>(self)->CheckLimits();
    }

    void CheckLimits() {
        const auto now = Clock::now();
        while (!sent_.empty() &&
               pa_->operation_get_state(sent_.front().op) != PA_OPERATION_RUNNING) {
            pa_->operation_unref(sent_.front().op);
            sent_.pop_front();
        }
        if (pending_ && now > pending_->deadline) {
            pending_.reset();
        }
        if (connectStarted_ && now - *connectStarted_ > kConnectTimeout) {
            dropWanted_ = true;
        }
        if (!sent_.empty() && now - sent_.front().at > kReplyTimeout) {
            dropWanted_ = true;
        }
        if (dropWanted_) {
            Drop();
        }
        if (pending_ || connectStarted_ || !sent_.empty()) {
            ArmTick();
        } else {
            api_->time_restart(tick_, nullptr);
        }
    }

    // Called from libpulse's own callbacks, where the objects must not be released yet.
    void DropSoon() {
        dropWanted_ = true;
        ArmTick(0);
    }

    // Ends the connection; the next play connects afresh. Nothing pending survives it.
    void Drop() {
        dropWanted_ = false;
        connectStarted_.reset();
        pending_.reset();
        lastSound_ = 0;
        rest_.clear();
        restAt_ = 0;
        for (const Sent& sent : sent_) {
            pa_->operation_cancel(sent.op);
            pa_->operation_unref(sent.op);
        }
        sent_.clear();
        if (stream_ != nullptr) {
            pa_->stream_set_state_callback(stream_, nullptr, nullptr);
            pa_->stream_set_write_callback(stream_, nullptr, nullptr);
            pa_->stream_set_suspended_callback(stream_, nullptr, nullptr);
            pa_->stream_disconnect(stream_);
            pa_->stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_ != nullptr) {
            pa_->context_set_state_callback(context_, nullptr, nullptr);
            pa_->context_disconnect(context_);
            pa_->context_unref(context_);
            context_ = nullptr;
        }
    }

    // Shared between the caller's thread and the loop thread.
    std::mutex mutex_;
    std::optional<Request> request_;

    int wakeFd_ = -1;
    std::atomic<bool> broken_{false}; // no loop will ever take a request

    // Set up by the starter thread before the loop thread starts.
    std::thread starter_;
    const PulseLibrary* pa_ = nullptr;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    pa_io_event* wake_ = nullptr;
    pa_time_event* tick_ = nullptr;
    bool running_ = false;

    // The loop thread's own.
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::optional<Clock::time_point> connectStarted_;
    std::optional<Pending> pending_;
    Samples rest_; // the sound being handed over
    std::size_t restAt_ = 0;
    bool atReadIndex_ = false; // the next write starts a new sound
    // Samples of the last sound started since the last flush: the most the server can still
    // hold of it.
    std::size_t lastSound_ = 0;
    std::deque<Sent> sent_; // requests the server has not answered yet, oldest first
    bool dropWanted_ = false;
};

} // namespace

Player& PulsePlayer() {
    static StreamPlayer player;
    return player;
}

} // namespace WaveBld

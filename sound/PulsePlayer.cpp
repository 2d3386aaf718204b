// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulsePlayer.h"

#include "Cut.h"
#include "PulseLibrary.h"
#include "SampleRate.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/eventfd.h>
#include <system_error>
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
// How far ahead of the server's read index a cut is written, so it lands before the server
// reads on.
constexpr std::int64_t kWriteMargin = 2 * kSampleRate / 1000; // samples, 2 ms
// A sink that will read on within this long may read past a write sent now.
constexpr pa_usec_t kReadSoon_us = 8 * PA_USEC_PER_MSEC;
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
//
// Nothing is handed to the server unless it has just answered: each request first asks for
// the stream's timing, and the reply tells where the server reads next, so the cut can be
// written right there, and that the server is alive. A server that does not answer gets no
// sound to play late when it wakes up.
class StreamPlayer final : public Player {
public:
    explicit StreamPlayer(std::chrono::milliseconds idleRelease) : idleRelease_(idleRelease) {
        wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0) {
            Degrade("no event descriptor", errno);
            return;
        }
        Wake(); // connect as soon as the loop runs, so the first sound need not wait for it
        // Opening libpulse takes a few milliseconds; the caller's thread is building a window.
        try {
            starter_ = std::thread([this] { StartLoop(); });
        } catch (const std::system_error& e) {
            Degrade("cannot start a thread", e.code().value());
        }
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
            api_->time_free(idle_);
            api_->time_free(retime_);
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

    void Play(std::shared_ptr<const Clip> clip) override { Post({std::move(clip), Clock::now()}); }

    void Stop() override { Post({nullptr, Clock::now()}); }

private:
    // A play, or a stop when clip is nullptr (the same as playing silence).
    struct Request {
        std::shared_ptr<const Clip> clip;
        Clock::time_point asked;
    };
    struct Sent {
        pa_operation* op;
        Clock::time_point at;
    };

    // The program goes on without sound: said once, on standard error.
    void Degrade(const char* what, int error) {
        broken_ = true;
        std::fprintf(stderr, "%s: no sound: %s (%s)\n", program_invocation_short_name, what,
                     std::strerror(error));
    }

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
        idle_ = api_->time_new(api_, nullptr, &StreamPlayer::OnIdle, this);
        retime_ = api_->time_new(api_, nullptr, &StreamPlayer::OnRetime, this);
        if (pa_->threaded_mainloop_start(loop_) < 0) {
            Degrade("cannot start the sound thread", EAGAIN);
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
        if (!request || context_ == nullptr) {
            return;
        }
        // A server that has left a request unanswered gets nothing more: it would play it
        // late, whenever it wakes up.
        if (!sent_.empty() && Clock::now() - sent_.front().at > kStallAfter) {
            return;
        }
        wanted_ = std::move(request);
        ArmTick();
        if (Ready()) {
            AskTiming();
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
        // No prebuffering: the stream runs from the start and goes on through silence until
        // it is idle long enough to be corked, so the first element of a sound is never
        // clipped.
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
            player->ArmIdle(0);
            if (player->wanted_) {
                player->AskTiming();
            }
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

    // One question in flight at a time: its answer serves whatever is wanted by then.
    void AskTiming() {
        if (timingAsked_) {
            return;
        }
        pa_operation* op = pa_->stream_update_timing_info(stream_, &StreamPlayer::OnTiming, this);
        timingAsked_ = op != nullptr;
        Track(op);
    }

    static void OnTiming(pa_stream* stream, int success, void* self) {
        auto* player = static_cast<StreamPlayer*>(self);
        player->timingAsked_ = false;
        const pa_timing_info* t = success ? player->pa_->stream_get_timing_info(stream) : nullptr;
        if (t == nullptr || t->read_index_corrupt || t->write_index_corrupt) {
            if (success && player->wanted_) {
                player->AskTiming(); // a write or flush crossed the question: ask again
            }
            return;
        }
        constexpr std::int64_t kFrame = sizeof(std::int16_t);
        if (!player->baseKnown_) {
            player->content_.base = t->write_index / kFrame - player->fed_;
            player->baseKnown_ = true;
        }
        if (player->wanted_) {
            player->Serve(t->read_index / kFrame, t->sink_usec);
        }
    }

    // Writes what was asked for, now that the server has told where it reads next. A sound
    // that cannot be heard in time (suspended output, a server that answered late) is dropped
    // rather than played late.
    void Serve(std::int64_t readIndex, pa_usec_t sinkLatency_us) {
        if (wanted_->clip != nullptr && Clock::now() > wanted_->asked + kStartWindow) {
            wanted_.reset();
            return;
        }
        if (pa_->stream_is_suspended(stream_) == 1) {
            wanted_.reset();
            Silence();
            return;
        }
        CutPlan plan = PlanCut(content_, readIndex, kWriteMargin, wanted_->clip.get());
        if (!plan.write) {
            wanted_.reset();
            return;
        }
        // A write at a place of its own must land before the sink reads on: when it is about
        // to take its next block, ask again just after it has.
        if (!plan.atReadIndex && sinkLatency_us < kReadSoon_us) {
            timeval when{};
            pa_->gettimeofday(&when);
            pa_->timeval_add(&when, sinkLatency_us + kTick_us / 20);
            api_->time_restart(retime_, &when);
            return;
        }
        wanted_.reset();
        content_ = std::move(plan.content);
        fed_ = 0;
        baseKnown_ = !plan.atReadIndex;
        Feed(kWholeSamples * sizeof(std::int16_t));
        if (corked_) {
            corked_ = false;
            Track(pa_->stream_cork(stream_, 0, nullptr, nullptr));
        }
        // Learns where the sound landed and notices a server that stops answering now.
        AskTiming();
        ArmIdle(content_.End() - readIndex);
    }

    // Drops whatever the server holds (a suspended output would play it late on resume).
    void Silence() {
        content_ = {};
        fed_ = 0;
        baseKnown_ = false;
        if (Ready()) {
            Track(pa_->stream_flush(stream_, nullptr, nullptr));
        }
    }

    // Writes up to maxBytes of what is left of the content: its start where the plan put it,
    // the rest after what was written before.
    void Feed(std::size_t maxBytes) {
        const auto total = static_cast<std::size_t>(content_.End() - content_.base);
        const std::size_t from = static_cast<std::size_t>(fed_);
        const std::size_t n = std::min(total - from, maxBytes / sizeof(std::int16_t));
        if (n == 0) {
            return;
        }
        const bool first = from == 0;
        const pa_seek_mode_t seek = !first       ? PA_SEEK_RELATIVE
                                    : baseKnown_ ? PA_SEEK_ABSOLUTE
                                                 : PA_SEEK_RELATIVE_ON_READ;
        const std::int64_t offset =
            first && baseKnown_ ? content_.base * static_cast<std::int64_t>(sizeof(std::int16_t))
                                : 0;
        pa_->stream_write(stream_, content_.samples.data() + from, n * sizeof(std::int16_t),
                          nullptr, offset, seek);
        fed_ += static_cast<std::int64_t>(n);
    }

    static void OnWriteRequest(pa_stream*, std::size_t bytes, void* self) {
        auto* player = static_cast<StreamPlayer*>(self);
        if (player->fed_ > 0) {
            player->Feed(bytes);
        }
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

    // The stream is corked once the last sound and idleRelease_ after it have passed, so the
    // server may let the output sleep. aheadSamples: what is still to play.
    void ArmIdle(std::int64_t aheadSamples) {
        const auto ahead_us = std::max<std::int64_t>(aheadSamples, 0) * 1'000'000 / kSampleRate;
        timeval when{};
        pa_->gettimeofday(&when);
        pa_->timeval_add(&when, static_cast<pa_usec_t>(ahead_us) +
                                    std::chrono::microseconds(idleRelease_).count());
        api_->time_restart(idle_, &when);
    }

    static void OnRetime(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        auto* player = static_cast<StreamPlayer*>(self);
        if (player->wanted_ && player->Ready()) {
            player->AskTiming();
        }
    }

    static void OnIdle(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        auto* player = static_cast<StreamPlayer*>(self);
        if (player->Ready() && !player->corked_ && !player->wanted_) {
            player->corked_ = true;
            player->Track(player->pa_->stream_cork(player->stream_, 1, nullptr, nullptr));
        }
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
        if (wanted_ && wanted_->clip != nullptr && now > wanted_->asked + kStartWindow) {
            wanted_.reset();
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
        if (wanted_ || connectStarted_ || !sent_.empty()) {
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

    // Ends the connection, and with it whatever the server still holds or has not yet read;
    // the next play connects afresh. Nothing pending survives it.
    void Drop() {
        dropWanted_ = false;
        connectStarted_.reset();
        wanted_.reset();
        content_ = {};
        fed_ = 0;
        baseKnown_ = false;
        corked_ = false;
        timingAsked_ = false;
        for (const Sent& sent : sent_) {
            pa_->operation_cancel(sent.op);
            pa_->operation_unref(sent.op);
        }
        sent_.clear();
        api_->time_restart(idle_, nullptr);
        api_->time_restart(retime_, nullptr);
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

    const std::chrono::milliseconds idleRelease_;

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
    pa_time_event* idle_ = nullptr;
    pa_time_event* retime_ = nullptr;
    bool running_ = false;

    // The loop thread's own.
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::optional<Clock::time_point> connectStarted_;
    std::optional<Request> wanted_; // waits for the server to tell where it reads
    StreamContent content_;         // what the stream holds from the last write on
    std::int64_t fed_ = 0;          // samples of content_ written so far
    bool baseKnown_ = false;        // false until the server tells where content_ landed
    bool timingAsked_ = false;
    bool corked_ = false;
    std::deque<Sent> sent_; // requests the server has not answered yet, oldest first
    bool dropWanted_ = false;
};

} // namespace

Player& PulsePlayer() {
    static StreamPlayer player(kIdleRelease);
    return player;
}

std::unique_ptr<Player> MakePulsePlayer(std::chrono::milliseconds idleRelease) {
    return std::make_unique<StreamPlayer>(idleRelease);
}

} // namespace WaveBld

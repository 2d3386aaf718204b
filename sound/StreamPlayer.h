// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player behind PulsePlayer(), shared by the files it is split over: PulsePlayer.cpp
// (the threads and the connection), StreamLimits.cpp (the limits on a server that stops
// answering) and StreamWrite.cpp (the server's answers and the writes, flushes and corks they
// call for). What the listener hears of them (where a sound goes, how far ahead it is fed,
// when it is too late, when the server or the output has stopped) is ServerFeed.h's.

#include "Player.h"
#include "PulsePlayer.h"
#include "RequestSlot.h"
#include "ServerFeed.h"
#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace WaveBld {

// The buffer the stream asks of PipeWire's pulse server, which sets the graph's period from
// it: a quarter of a second gives periods of 46 ms, and a sound asked for waits up to one
// before it is heard, a cut up to two. This asks for its shortest, 128 samples (3 ms); the
// stream is still fed kHeldAhead_us (ServerFeed.h) ahead, so a busy machine does not break a
// tone there either.
inline constexpr pa_usec_t kPipeWireBuffer_us = 20 * PA_USEC_PER_MSEC;
// How often the limits on a server that stops answering are checked.
inline constexpr pa_usec_t kTick_us = 20 * PA_USEC_PER_MSEC;

// Milliseconds from then to now, for the trace.
inline long long MsSince(std::chrono::steady_clock::time_point then) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 then)
        .count();
}

// The stream lives on libpulse's own loop thread. The caller's thread never touches libpulse
// and never waits for it: Play and Stop leave a request in a slot and wake the loop through
// an eventfd, so a hung or absent server cannot block the window.
//
// Nothing is handed to the server unless it has just answered: each request first asks for
// the stream's timing, and the reply to that question (not one asked before the request,
// see Question) tells where the server reads next, so the cut can be written right there,
// and that the server is alive. A server that does not answer gets no sound to play late when it
// wakes up.
class StreamPlayer final : public Player {
public:
    using Clock = std::chrono::steady_clock;

    // withFallback: while no sound server answers, or libpulse's loop cannot run, sounds go to
    // ALSA's default device instead.
    StreamPlayer(std::chrono::milliseconds idleRelease, bool withFallback, PlayerName name);
    ~StreamPlayer() override;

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

    void Degrade(const std::string& why);
    // Traces the drop of what is wanted, asked for too long ago when what happened.
    void TraceLate(const char* what, std::chrono::milliseconds window) const;
    Player* Fallback(const std::string& why);

    // ---- the caller's thread ----
    void Post(Request request);
    void Wake() const;

    // ---- the loop thread: requests and the connection (PulsePlayer.cpp) ----
    static void OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self);
    void TakeRequest();
    void Connect();
    static void OnContextState(pa_context* context, void* self);
    void ServerAbsent();
    static void OnServerInfo(pa_context*, const pa_server_info* info, void* self);
    void OpenStream();
    static void OnStreamState(pa_stream* stream, void* self);
    bool Ready() const;

    // ---- the loop thread: writing (StreamWrite.cpp) ----
    void Prepare();
    void AskTiming();
    static void OnTiming(pa_stream* stream, int success, void* self);
    pa_usec_t SinceMade_us(const pa_timing_info& t) const;
    bool AskWhileUnread();
    void Act(const Turn& turn, std::int64_t readIndex);
    void Silence();
    void Send(const Write& write);
    static void OnWriteRequest(pa_stream*, std::size_t bytes, void* self);
    static void OnSuspended(pa_stream* stream, void* self);
    void Uncork();
    void ArmIdle(std::int64_t aheadSamples);
    static void OnIdle(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);

    // ---- the loop thread: limits (StreamLimits.cpp) ----
    void Track(pa_operation* op);
    Since Unanswered() const;
    void ArmTick(pa_usec_t delay_us = kTick_us);
    static void OnTick(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);
    void CheckLimits();
    void DropSoon();
    void Drop();

    const std::chrono::milliseconds idleRelease_;
    const bool withFallback_;
    const PlayerName name_;

    // Shared between the caller's thread and the loop thread.
    RequestSlot<Request> requests_; // woken through wakeFd_ besides
    bool loopAlive_ = false;        // the loop has taken its first wake-up; held by requests_

    int wakeFd_ = -1;
    std::atomic<bool> broken_{false}; // no loop will ever take a request

    // Made once, on the first need, from any thread.
    std::once_flag fallbackMade_;
    std::unique_ptr<Player> fallbackOwned_;
    std::atomic<Player*> fallback_{nullptr};

    // Set up by the constructor before the loop thread starts.
    pa_threaded_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    pa_io_event* wake_ = nullptr;
    pa_time_event* tick_ = nullptr;
    pa_time_event* idle_ = nullptr;
    bool running_ = false;

    // One connection to the server, and what this side knows of it: Drop ends it and starts
    // the next from a fresh value.
    struct Link {
        pa_context* context = nullptr;
        pa_stream* stream = nullptr;
        Since connectStarted;
        std::optional<Request> wanted; // waits for the server to tell where it reads
        StreamState state;             // what the stream holds, is asked and reads
        bool everReady = false;        // the stream has opened
        bool contextFailed = false;    // the connection failed, maybe before it was ever ready
        bool pipeWire = false;         // the server is PipeWire's
        bool corked = false;
        std::deque<Sent> sent; // requests the server has not answered yet, oldest first
        bool dropWanted = false;
    };

    // The loop thread's own.
    Link link_;
    bool onFallback_ = false; // the last sound went to the fallback
    bool openedOnce_ = false; // a stream of this player has opened
};

} // namespace WaveBld

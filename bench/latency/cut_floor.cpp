// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the cut delay on this machine: a bare client that cuts a sounding tone as
// soon as its transport allows, with the same fade and dot of silence as the trainers' player
// (sound/Cut.h), so what differs from the player is only how the samples reach the server.
// bench/latency runs it beside the play chain, on the same sound and the same cuts.
//
//   pulse     a libpulse stream asking for the least buffer the server grants, holding the
//             whole sound; a cut asks where the server reads, and the fade is written at
//             that read index plus what the server may have read since it answered, plus
//             the largest block the sink has been seen to hold ahead
//   pipewire  a native PipeWire stream (libpipewire-0.3) asking for 128-sample periods; a
//             cut is made in the next process callback, at the very sample it fills
//
// Usage: latency_cut_floor pulse|pipewire SCRATCH_FILE TEXT DOT_MS
// Speaks e2e_player's protocol on standard input and output ("play" answers "STAMP_NS
// TOOK_NS"); SCRATCH_FILE is not written.

#include "Cut.h"
#include "SampleRate.h"
#include "Sound.h"

#include <pipewire/pipewire.h>
#include <pulse/pulseaudio.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

namespace {

constexpr int kPitch_Hz = 700;
// The least buffer a libpulse stream can ask for; the server grants what it can.
constexpr pa_usec_t kLeastBuffer_us = 1 * PA_USEC_PER_MSEC;
// The write goes past what the server may read while it travels there: the block the sink
// holds ahead at most, as seen in its answers, and this much for the write's own way
// (a local socket and a thread's wake-up).
constexpr pa_usec_t kTransit_us = 1 * PA_USEC_PER_MSEC;
// The graph period the native stream asks for: 128 samples, 2.9 ms at 44.1 kHz, as short as a
// desktop's PipeWire runs without breaking up on a busy machine.
constexpr const char* kNodeLatency = "128/44100";

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- pulse ----

pa_threaded_mainloop* loop = nullptr;
pa_stream* stream = nullptr;
WaveBld::StreamContent held;
bool heldPlaced = false;
WaveBld::ClipRef wanted;
pa_usec_t sinkBlock_us = 0;

void Signal(pa_context*, void*) {
    pa_threaded_mainloop_signal(loop, 0);
}

void SignalStream(pa_stream*, void*) {
    pa_threaded_mainloop_signal(loop, 0);
}

void OnTiming(pa_stream* s, int success, void*) {
    const pa_timing_info* t = success ? pa_stream_get_timing_info(s) : nullptr;
    if (t == nullptr || t->read_index_corrupt || t->write_index_corrupt) {
        pa_operation_unref(pa_stream_update_timing_info(s, &OnTiming, nullptr));
        return;
    }
    constexpr std::int64_t kFrame = sizeof(std::int16_t);
    sinkBlock_us = std::max(sinkBlock_us, t->sink_usec);
    if (!heldPlaced) {
        held.base = t->write_index / kFrame - static_cast<std::int64_t>(held.samples.size());
        heldPlaced = true;
    }
    if (!wanted) {
        return;
    }
    const pa_usec_t since_us = t->playing ? pa_timeval_age(&t->timestamp) : 0;
    const std::int64_t readIndex = t->read_index / kFrame;
    const std::int64_t margin = static_cast<std::int64_t>(since_us + sinkBlock_us + kTransit_us) *
                                WaveBld::kSampleRate / 1'000'000;
    WaveBld::CutPlan plan = WaveBld::PlanCut(held, readIndex, margin, wanted.get());
    wanted.reset();
    const pa_seek_mode_t seek = plan.atReadIndex ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_ABSOLUTE;
    const std::int64_t offset = plan.atReadIndex ? 0 : plan.at * kFrame;
    pa_stream_write(s, plan.content.samples.data(), plan.content.samples.size() * kFrame, nullptr,
                    offset, seek);
    held = WaveBld::KeepUnread(held, readIndex, std::move(plan.content));
    heldPlaced = !plan.atReadIndex;
    // Where the write landed, for the next cut.
    pa_operation_unref(pa_stream_update_timing_info(s, &OnTiming, nullptr));
}

int RunPulse(const WaveBld::ClipRef& sound) {
    loop = pa_threaded_mainloop_new();
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "cut floor");
    pa_context_set_state_callback(context, &Signal, nullptr);
    pa_threaded_mainloop_lock(loop);
    pa_threaded_mainloop_start(loop);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        std::fprintf(stderr, "latency_cut_floor: no sound server\n");
        return 1;
    }
    while (pa_context_get_state(context) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            std::fprintf(stderr, "latency_cut_floor: the connection failed\n");
            return 1;
        }
        pa_threaded_mainloop_wait(loop);
    }
    const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(WaveBld::kSampleRate),
                                1};
    stream = pa_stream_new(context, "cut floor", &format, nullptr);
    pa_stream_set_state_callback(stream, &SignalStream, nullptr);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kLeastBuffer_us, &format));
    attr.prebuf = 0; // runs through silence
    attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kLeastBuffer_us, &format));
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // The sink's own latency follows the stream's (ADJUST_LATENCY), so it holds little ahead.
    pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
    while (pa_stream_get_state(stream) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
            std::fprintf(stderr, "latency_cut_floor: the stream failed\n");
            return 1;
        }
        pa_threaded_mainloop_wait(loop);
    }
    pa_operation_unref(pa_stream_update_timing_info(stream, &OnTiming, nullptr));
    pa_threaded_mainloop_unlock(loop);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line != "play") {
            continue;
        }
        const std::int64_t before = NowNs();
        pa_threaded_mainloop_lock(loop);
        wanted = sound;
        pa_operation_unref(pa_stream_update_timing_info(stream, &OnTiming, nullptr));
        pa_threaded_mainloop_unlock(loop);
        std::cout << before << ' ' << NowNs() - before << std::endl;
    }
    return 0;
}

// ---- pipewire ----

struct PwPlayer {
    pw_thread_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    std::mutex mutex; // the cut asked for, between the caller and the process callback
    WaveBld::ClipRef asked;
    WaveBld::StreamContent content; // the process callback's own
    std::int64_t position = 0;      // the next sample the callback fills
};

void OnProcess(void* data) {
    auto* p = static_cast<PwPlayer*>(data);
    pw_buffer* b = pw_stream_dequeue_buffer(p->stream);
    if (b == nullptr) {
        return;
    }
    WaveBld::ClipRef next;
    {
        std::unique_lock lock(p->mutex, std::try_to_lock);
        if (lock.owns_lock()) {
            next = std::move(p->asked);
        }
    }
    if (next) {
        WaveBld::CutPlan plan = WaveBld::PlanCut(p->content, p->position, 0, next.get());
        if (plan.write) {
            p->content = WaveBld::KeepUnread(p->content, p->position, std::move(plan.content));
        }
    }
    spa_data& d = b->buffer->datas[0];
    auto* out = static_cast<std::int16_t*>(d.data);
    const std::uint32_t frames = std::min<std::uint32_t>(
        d.maxsize / sizeof(std::int16_t),
        b->requested != 0 ? static_cast<std::uint32_t>(b->requested) : d.maxsize / 2);
    for (std::uint32_t i = 0; i < frames; ++i, ++p->position) {
        const std::int64_t x = p->position - p->content.base;
        out[i] = x >= 0 && x < static_cast<std::int64_t>(p->content.samples.size())
                     ? p->content.samples[static_cast<std::size_t>(x)]
                     : 0;
    }
    d.chunk->offset = 0;
    d.chunk->stride = sizeof(std::int16_t);
    d.chunk->size = frames * sizeof(std::int16_t);
    pw_stream_queue_buffer(p->stream, b);
}

int RunPipeWire(const WaveBld::ClipRef& sound, int argc, char** argv) {
    pw_init(&argc, &argv);
    PwPlayer p;
    p.loop = pw_thread_loop_new("cut floor", nullptr);
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.process = &OnProcess;
        return e;
    }();
    pw_properties* props =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                          PW_KEY_MEDIA_ROLE, "Game", PW_KEY_NODE_LATENCY, kNodeLatency, nullptr);
    pw_thread_loop_lock(p.loop);
    p.stream =
        pw_stream_new_simple(pw_thread_loop_get_loop(p.loop), "cut floor", props, &events, &p);
    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_S16;
    info.rate = static_cast<std::uint32_t>(WaveBld::kSampleRate);
    info.channels = 1;
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags = static_cast<pw_stream_flags>(
        PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(p.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
        std::fprintf(stderr, "latency_cut_floor: the PipeWire stream failed\n");
        return 1;
    }
    pw_thread_loop_start(p.loop);
    pw_thread_loop_unlock(p.loop);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line != "play") {
            continue;
        }
        const std::int64_t before = NowNs();
        {
            const std::lock_guard lock(p.mutex);
            p.asked = sound;
        }
        std::cout << before << ' ' << NowNs() - before << std::endl;
    }
    pw_thread_loop_stop(p.loop);
    pw_stream_destroy(p.stream);
    pw_thread_loop_destroy(p.loop);
    pw_deinit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 ||
        (std::strcmp(argv[1], "pulse") != 0 && std::strcmp(argv[1], "pipewire") != 0)) {
        std::fprintf(stderr, "usage: latency_cut_floor pulse|pipewire SCRATCH_FILE TEXT DOT_MS\n");
        return 64;
    }
    const std::string text = argv[3];
    const WaveBld::ClipRef sound = SoundBld::Sound().SoundGen(
        text.data(), static_cast<int>(text.size()), std::atof(argv[4]), kPitch_Hz);
    return std::strcmp(argv[1], "pulse") == 0 ? RunPulse(sound) : RunPipeWire(sound, argc, argv);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of key-to-sound time on this machine: a bare X window whose key presses write one
// ready-made E into a running playback stream, at the server's read index, with no timing
// question, no file and no screen update. The stream asks for the same buffer as the
// trainers' player does. bench/latency runs it beside Backtone, on the same keys.
//
// Usage: latency_floor TLENGTH_MS   (the title of its window is "Floor")

#include "Sound.h"

#include <X11/Xlib.h>
#include <pulse/pulseaudio.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kDot_ms = 80.0;    // ms, 15 wpm, as the bench's other chains
constexpr double kPitch_Hz = 700.0; // Hz

pa_threaded_mainloop* loop = nullptr;

void Signal(pa_context*, void*) {
    pa_threaded_mainloop_signal(loop, 0);
}

void SignalStream(pa_stream*, void*) {
    pa_threaded_mainloop_signal(loop, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: latency_floor TLENGTH_MS\n");
        return 64;
    }
    const WaveBld::ClipRef sound = SoundBld::Sound().SoundGen('E', kDot_ms, kPitch_Hz);
    const std::size_t bytes = sound->samples.size() * sizeof(std::int16_t);

    loop = pa_threaded_mainloop_new();
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "latency floor");
    pa_context_set_state_callback(context, &Signal, nullptr);
    pa_threaded_mainloop_lock(loop);
    pa_threaded_mainloop_start(loop);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        std::fprintf(stderr, "latency_floor: no sound server\n");
        return 1;
    }
    while (pa_context_get_state(context) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            std::fprintf(stderr, "latency_floor: the connection failed\n");
            return 1;
        }
        pa_threaded_mainloop_wait(loop);
    }
    const pa_sample_spec format{PA_SAMPLE_S16NE, 44100, 1};
    pa_stream* stream = pa_stream_new(context, "floor", &format, nullptr);
    pa_stream_set_state_callback(stream, &SignalStream, nullptr);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(
        pa_usec_to_bytes(static_cast<pa_usec_t>(std::atoi(argv[1])) * PA_USEC_PER_MSEC, &format));
    attr.prebuf = 0; // runs through silence, as the trainers' stream does
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
    while (pa_stream_get_state(stream) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
            std::fprintf(stderr, "latency_floor: the stream failed\n");
            return 1;
        }
        pa_threaded_mainloop_wait(loop);
    }
    pa_threaded_mainloop_unlock(loop);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "latency_floor: no X display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100,
                                              0, 0, WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, window, "Floor");
    XSelectInput(display, window, KeyPressMask);
    XMapWindow(display, window);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            pa_threaded_mainloop_lock(loop);
            pa_stream_write(stream, sound->samples.data(), bytes, nullptr, 0,
                            PA_SEEK_RELATIVE_ON_READ);
            pa_threaded_mainloop_unlock(loop);
        }
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// libpulse, opened when the player first needs it rather than when the program starts. The
// library brings a dozen more with it (libsndfile and its codecs); linked into the program
// they cost every start several milliseconds before main() even runs, on the thread that
// is about to build the window.

#include <pulse/pulseaudio.h>

namespace WaveBld {

// The libpulse functions the player calls, each by its name without the "pa_" prefix.
#define WAVEBLD_PULSE_FUNCTIONS(X)                                                                 \
    X(threaded_mainloop_new)                                                                       \
    X(threaded_mainloop_free)                                                                      \
    X(threaded_mainloop_start)                                                                     \
    X(threaded_mainloop_stop)                                                                      \
    X(threaded_mainloop_lock)                                                                      \
    X(threaded_mainloop_unlock)                                                                    \
    X(threaded_mainloop_get_api)                                                                   \
    X(context_new)                                                                                 \
    X(context_unref)                                                                               \
    X(context_connect)                                                                             \
    X(context_disconnect)                                                                          \
    X(context_get_state)                                                                           \
    X(context_set_state_callback)                                                                  \
    X(context_get_server_info)                                                                     \
    X(stream_new)                                                                                  \
    X(stream_unref)                                                                                \
    X(stream_connect_playback)                                                                     \
    X(stream_disconnect)                                                                           \
    X(stream_get_state)                                                                            \
    X(stream_is_suspended)                                                                         \
    X(stream_write)                                                                                \
    X(stream_flush)                                                                                \
    X(stream_cork)                                                                                 \
    X(stream_update_timing_info)                                                                   \
    X(stream_get_timing_info)                                                                      \
    X(stream_set_state_callback)                                                                   \
    X(stream_set_write_callback)                                                                   \
    X(stream_set_suspended_callback)                                                               \
    X(operation_get_state)                                                                         \
    X(operation_cancel)                                                                            \
    X(operation_unref)                                                                             \
    X(usec_to_bytes)                                                                               \
    X(gettimeofday)                                                                                \
    X(timeval_add)                                                                                 \
    X(timeval_age)

struct PulseLibrary {
#define WAVEBLD_PULSE_POINTER(name) decltype(&pa_##name) name = nullptr;
    WAVEBLD_PULSE_FUNCTIONS(WAVEBLD_PULSE_POINTER)
#undef WAVEBLD_PULSE_POINTER
};

// Opens libpulse once for the rest of the process; nullptr when it is not installed, lacks
// one of the functions, or loads so slowly that opening it would hold the window back (a
// child process tries it first). Safe to call from any thread; the first call does the work.
const PulseLibrary* LoadPulseLibrary();

} // namespace WaveBld

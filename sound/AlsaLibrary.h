// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// libasound, opened by the ALSA player on its own thread when it starts rather than linked
// into the program: a machine with a sound server never needs it, and the window's thread
// never waits for it to load.

#include <alsa/asoundlib.h>

#include <string>

namespace WaveBld {

// The libasound functions the player calls, each by its name without the "snd_" prefix.
#define WAVEBLD_ALSA_FUNCTIONS(X)                                                                  \
    X(config_update)                                                                               \
    X(pcm_open)                                                                                    \
    X(pcm_close)                                                                                   \
    X(pcm_set_params)                                                                              \
    X(pcm_get_params)                                                                              \
    X(pcm_avail)                                                                                   \
    X(pcm_wait)                                                                                    \
    X(pcm_writei)                                                                                  \
    X(pcm_recover)                                                                                 \
    X(strerror)                                                                                    \
    X(lib_error_set_handler)

struct AlsaLibrary {
#define WAVEBLD_ALSA_POINTER(name) decltype(&snd_##name) name = nullptr;
    WAVEBLD_ALSA_FUNCTIONS(WAVEBLD_ALSA_POINTER)
#undef WAVEBLD_ALSA_POINTER
};

// Opens libasound once for the rest of the process; nullptr when it is not installed or lacks
// one of the functions, and then why is in *failure (when given). Safe to call from any
// thread; the first call does the work.
const AlsaLibrary* LoadAlsaLibrary(std::string* failure = nullptr);

} // namespace WaveBld

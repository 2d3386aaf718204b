// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlsaLibrary.h"

#include <dlfcn.h>

namespace WaveBld {

namespace {

constexpr const char* kSoname = "libasound.so.2"; // the ABI the headers describe

struct Loaded {
    const AlsaLibrary* library = nullptr;
    std::string failure; // why library is nullptr
};

// Unlike libpulse, libasound needs nothing but the C library and runs no constructors of
// note, so it is loaded here without a trial load in a child process first: it holds the
// dynamic loader's lock for no longer than any small library does. The plugins it opens
// later (from snd_pcm_open) load on the player's thread too.
Loaded Open() {
    // Never closed: plugins libasound loaded may have started threads or exit handlers.
    void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror names the file and why: not found, not a library, a missing dependency.
        return {nullptr, std::string("cannot load ") + kSoname + " (" + ::dlerror() + ")"};
    }
    static AlsaLibrary snd;
    const char* missing = nullptr;
#define WAVEBLD_ALSA_TAKE(name)                                                                    \
    snd.name = reinterpret_cast<decltype(snd.name)>(::dlsym(handle, "snd_" #name));                \
    if (snd.name == nullptr && missing == nullptr) {                                               \
        missing = "snd_" #name;                                                                    \
    }
    WAVEBLD_ALSA_FUNCTIONS(WAVEBLD_ALSA_TAKE)
#undef WAVEBLD_ALSA_TAKE
    if (missing != nullptr) {
        return {nullptr, std::string(kSoname) + " lacks " + missing};
    }
    return {&snd, {}};
}

} // namespace

const AlsaLibrary* LoadAlsaLibrary(std::string* failure) {
    static const Loaded loaded = Open();
    if (failure != nullptr) {
        *failure = loaded.failure;
    }
    return loaded.library;
}

} // namespace WaveBld

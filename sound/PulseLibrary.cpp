// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseLibrary.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>

namespace WaveBld {

namespace {

constexpr const char* kSoname = "libpulse.so.0"; // the ABI the headers describe

const PulseLibrary* Open() {
    // Never closed: libpulse's threads and exit handlers may outlive any owner here.
    void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror names the file and why: not found, not a library, a missing dependency.
        std::fprintf(stderr, "%s: no sound: cannot load %s (%s)\n", program_invocation_short_name,
                     kSoname, ::dlerror());
        return nullptr;
    }
    static PulseLibrary pa;
    const char* missing = nullptr;
#define WAVEBLD_PULSE_TAKE(name)                                                                   \
    pa.name = reinterpret_cast<decltype(pa.name)>(::dlsym(handle, "pa_" #name));                   \
    if (pa.name == nullptr && missing == nullptr) {                                                \
        missing = "pa_" #name;                                                                     \
    }
    WAVEBLD_PULSE_FUNCTIONS(WAVEBLD_PULSE_TAKE)
#undef WAVEBLD_PULSE_TAKE
    if (missing != nullptr) {
        std::fprintf(stderr, "%s: no sound: %s lacks %s\n", program_invocation_short_name, kSoname,
                     missing);
        return nullptr;
    }
    return &pa;
}

} // namespace

const PulseLibrary* LoadPulseLibrary() {
    static const PulseLibrary* const library = Open();
    return library;
}

} // namespace WaveBld

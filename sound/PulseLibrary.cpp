// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseLibrary.h"

#include <dlfcn.h>

namespace WaveBld {

namespace {

constexpr const char* kSoname = "libpulse.so.0"; // the ABI the headers describe

const PulseLibrary* Open() {
    // Never closed: libpulse's threads and exit handlers may outlive any owner here.
    void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    static PulseLibrary pa;
    bool complete = true;
#define WAVEBLD_PULSE_TAKE(name)                                                                   \
    pa.name = reinterpret_cast<decltype(pa.name)>(::dlsym(handle, "pa_" #name));                   \
    complete = complete && pa.name != nullptr;
    WAVEBLD_PULSE_FUNCTIONS(WAVEBLD_PULSE_TAKE)
#undef WAVEBLD_PULSE_TAKE
    return complete ? &pa : nullptr;
}

} // namespace

const PulseLibrary* LoadPulseLibrary() {
    static const PulseLibrary* const library = Open();
    return library;
}

} // namespace WaveBld

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Output.h"

#include "System.h"

#include <cstdio>
#include <mutex>
#include <optional>

namespace WaveBld {

namespace {

// Keeps the last output told and prints a line only when it changes; the mutex guards both values
// below, as players report from threads of their own.
std::mutex mutex;
std::optional<Output> told;
std::string noSound;

} // namespace

void TellOutput(Output output, const std::string& detail) {
    std::lock_guard lock(mutex);
    // A repeated None returns here even with a new detail, so noSound keeps the first reason.
    if (told == output) {
        return;
    }
    const char* program = ProgramName();
    switch (output) {
    case Output::Server:
        // Still empty on the first report; Alsa and then Server prints the line.
        if (told) { // the usual start says nothing
            std::fprintf(stderr, "%s: sound: through the sound server again\n", program);
        }
        break;
    case Output::Alsa:
        std::fprintf(stderr, "%s: sound: %s\n", program, detail.c_str());
        break;
    case Output::None:
        std::fprintf(stderr, "%s: no sound: %s\n", program, detail.c_str());
        break;
    }
    told = output;
    noSound = output == Output::None ? detail : std::string();
}

std::string NoSoundReason() {
    std::lock_guard lock(mutex);
    return noSound;
}

} // namespace WaveBld

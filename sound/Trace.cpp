// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trace.h"

#include "System.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace WaveBld {

namespace {

const auto started = std::chrono::steady_clock::now();

bool TraceAsked() {
    const char* value = std::getenv("HOLDTONE_SOUND_TRACE");
    // Exactly "1" turns tracing on; unset, empty, "0" or "01" leave it off.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

} // namespace

// False until this initialiser runs, so a Trace call from another file's earlier static
// initialiser prints nothing; started, defined above, is already set by then.
const bool kTraceSound = TraceAsked();

void TraceLine(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // Keeps at most 255 characters and the terminating null; a longer message is cut.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const std::chrono::duration<double, std::milli> since =
        std::chrono::steady_clock::now() - started;
    // One write per line, so lines of two threads never mix.
    std::fprintf(stderr, "%s: sound: %.1f ms: %s\n", ProgramName(), since.count(), text);
}

} // namespace WaveBld

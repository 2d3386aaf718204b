// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's decisions, one line each on standard error, for a user who asks why a sound
// came late, cut short or not at all: HOLDTONE_SOUND_TRACE=1 in the environment, read once
// at start-up. Off, a decision costs one test of a flag.

namespace WaveBld {

extern const bool kTraceSound;

// Says one decision: the program's name, "sound:", the time since start-up in ms, then what
// format and its arguments say.
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

template <class... Args> void Trace(const char* format, Args... args) {
    if (kTraceSound) {
        TraceLine(format, args...);
    }
}

} // namespace WaveBld

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Morse tone synthesis: characters in, a sound out.

#include "Clip.h"
#include "SampleRate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SoundBld {

// Rise and fall of every tone, per form.
inline constexpr int kGroupRamp_ms = 2;       // ms, group form (Holdtone)
inline constexpr double kSingleRamp_ms = 1.0; // ms, single-character form (Backtone)

// One synthesis: construct, call SoundGen once, destroy. The caller plays the sound it
// returns and keeps it for replays. Fields are public so the timing of the last call can be
// inspected.
class Sound {
public:
    Sound();
    ~Sound();

    // Group form: sizeTxt characters of cwData (no terminator needed), each
    // followed by a two-dot character gap unless a space comes next.
    WaveBld::ClipRef SoundGen(const char* cwData, int sizeTxt, double dPoint_ms, int frequency);
    // Single-character form: one character, nothing after its last element gap.
    WaveBld::ClipRef SoundGen(char rndChar, double dPoint_ms, double frequency);

    std::vector<std::int32_t> cwSamples;
    char cwSymb = 0;
    std::string cwCode;
    double phase = 0.0; // radians, never reset or wrapped
    int nPoint = 0;     // samples
    int nDash = 0;      // samples
    int nWordGap = 0;   // samples
    int nSymbGap = 0;   // samples
    int nRamp = 0;      // samples
    int rampStep = 0;
    double ramp_ms = 0.0;
    std::int16_t amplitude = 32767;
    int smpRate = WaveBld::kSampleRate; // samples per second
};

} // namespace SoundBld

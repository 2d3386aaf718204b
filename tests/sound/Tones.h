// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Sounds as the synthesiser makes them, and what a recording of them is made of: tones, the
// silences between, the steps from sample to sample.

#include "Player.h"
#include "SampleRate.h"
#include "Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// One synthesis (single-character form), as a player gets it.
inline WaveBld::ClipRef Synthesised(char c, double dPoint_ms, double hz) {
    return SoundBld::Sound().SoundGen(c, dPoint_ms, hz);
}

struct Tone {
    std::size_t first, last; // the first and last sample that is not zero
};

// Tones from index from on: runs of samples split by at least 1 ms under the level a
// listener hears as silence.
inline std::vector<Tone> Tones(const std::vector<std::int16_t>& s, std::size_t from) {
    constexpr std::size_t kGap = WaveBld::kSampleRate / 1000;
    constexpr int kQuiet = 300;
    std::vector<Tone> tones;
    std::size_t quiet = kGap;
    for (std::size_t i = from; i < s.size(); ++i) {
        if (std::abs(s[i]) < kQuiet) {
            ++quiet;
            continue;
        }
        if (quiet >= kGap) {
            tones.push_back({i, i});
        }
        quiet = 0;
        tones.back().last = i;
    }
    // Widen each tone to its faint edge samples, so the silence between is measured between
    // samples that are not zero.
    for (Tone& t : tones) {
        while (t.first > from && s[t.first - 1] != 0) {
            --t.first;
        }
        while (t.last + 1 < s.size() && s[t.last + 1] != 0) {
            ++t.last;
        }
    }
    return tones;
}

inline int LargestStep(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int largest = 0;
    for (std::size_t i = from + 1; i < std::min(to, s.size()); ++i) {
        largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    }
    return largest;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What to write to the stream when a sound is asked for while another may still sound: the
// old sound faded out where the server will play next, a dot's silence, then the new sound.
// Positions are absolute sample indices of the playback stream.

#include "Player.h"
#include "SampleRate.h"

#include <cstdint>
#include <vector>

namespace WaveBld {

// The fade of a sound cut off: no faster than the gentlest edge the synthesiser gives a tone,
// so a cut never clicks.
inline constexpr int kFadeSamples = 2 * kSampleRate / 1000; // samples, 2 ms
inline constexpr std::int64_t kNoTone = INT64_MIN / 4;      // no tone sample before

// What the stream holds from base on, as written, and the last tone sample before it.
struct StreamContent {
    std::int64_t base = 0;
    std::vector<std::int16_t> samples;
    std::int64_t toneBefore = kNoTone;

    std::int64_t End() const { return base + static_cast<std::int64_t>(samples.size()); }
    // The last sample at an index below before that is not silent, or toneBefore.
    std::int64_t LastToneBefore(std::int64_t before) const;
};

struct CutPlan {
    bool write = false;       // false: nothing sounds and nothing is asked for
    bool atReadIndex = false; // true: write at the server's read index, wherever it is now
    bool fades = false;       // a tone sounds at `at` and is faded out from there
    std::int64_t at = 0;      // where the samples go otherwise
    StreamContent content;    // the stream from `at` on once written (base = at)
};

// old: what the stream holds; readIndex: where the server reads next; margin: how far ahead
// of the read index a write lands safely; next: the sound asked for (nullptr: silence).
CutPlan PlanCut(const StreamContent& old, std::int64_t readIndex, std::int64_t margin,
                const Clip* next);

// What the stream holds once written is written over old from its base on: what it still
// holds of old from readIndex up to the write, then the write. A later cut may land anywhere
// from the read index on, before this write too, and fades what really sounds there.
StreamContent KeepUnread(const StreamContent& old, std::int64_t readIndex, StreamContent written);

} // namespace WaveBld

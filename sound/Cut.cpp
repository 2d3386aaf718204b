// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cut.h"

#include <algorithm>

namespace WaveBld {

std::int64_t StreamContent::LastToneBefore(std::int64_t before) const {
    const std::int64_t upTo = std::clamp<std::int64_t>(before - base, 0, End() - base);
    for (std::int64_t i = upTo - 1; i >= 0; --i) {
        if (samples[static_cast<std::size_t>(i)] != 0) {
            return base + i;
        }
    }
    return toneBefore;
}

namespace {

// Samples before the first tone sample of a sound: silence it brings of its own.
std::int64_t Lead(const Clip* clip) {
    if (clip == nullptr) {
        return 0;
    }
    const auto& s = clip->samples;
    return std::find_if(s.begin(), s.end(), [](std::int16_t v) { return v != 0; }) - s.begin();
}

// The new sound at from, padded with silence over whatever the stream holds past it, so
// nothing of an older sound is left to play after it.
void Append(StreamContent& content, const Clip* next, std::int64_t oldEnd) {
    if (next != nullptr) {
        content.samples.insert(content.samples.end(), next->samples.begin(), next->samples.end());
    }
    if (content.End() < oldEnd) {
        content.samples.resize(static_cast<std::size_t>(oldEnd - content.base), 0);
    }
}

} // namespace

CutPlan PlanCut(const StreamContent& old, std::int64_t readIndex, std::int64_t margin,
                const Clip* next) {
    CutPlan plan;
    const std::int64_t dot = next != nullptr ? next->dotSamples : 0;
    const std::int64_t lead = Lead(next);
    const std::int64_t toneNow = old.LastToneBefore(old.End());
    if (toneNow < readIndex) {
        // Silent now: a stop has nothing to do; a sound starts at once when the silence
        // already heard is long enough, else at the end of that silence.
        if (next == nullptr) {
            return plan;
        }
        const std::int64_t earliest = toneNow + 1 + dot - lead;
        plan.write = true;
        plan.atReadIndex = earliest <= readIndex;
        plan.at = plan.atReadIndex ? readIndex : std::max(earliest, readIndex + margin);
        plan.content.base = plan.at;
        plan.content.toneBefore = toneNow;
        Append(plan.content, next, old.End());
        return plan;
    }
    // A tone sounds: fade it out from where the write will land, keep silent for a dot of
    // the new sound, counting the silence the new sound starts with, then start it.
    plan.write = true;
    plan.fades = true;
    plan.at = readIndex + margin;
    StreamContent& c = plan.content;
    c.base = plan.at;
    c.samples.resize(kFadeSamples, 0);
    for (int i = 0; i < kFadeSamples; ++i) {
        const std::int64_t x = plan.at + i - old.base;
        if (x >= 0 && x < static_cast<std::int64_t>(old.samples.size())) {
            const auto v = old.samples[static_cast<std::size_t>(x)];
            c.samples[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(v * (kFadeSamples - 1 - i) / kFadeSamples);
        }
    }
    c.toneBefore = old.LastToneBefore(plan.at);
    const std::int64_t lastTone = c.LastToneBefore(c.End());
    const std::int64_t start = std::max(c.End(), lastTone + 1 + dot - lead);
    c.samples.resize(static_cast<std::size_t>(start - c.base), 0);
    Append(c, next, old.End());
    return plan;
}

StreamContent KeepUnread(const StreamContent& old, std::int64_t readIndex, StreamContent written) {
    const std::int64_t from = std::max(readIndex, old.base);
    if (from >= written.base) {
        return written;
    }
    StreamContent kept;
    kept.base = from;
    kept.toneBefore = old.LastToneBefore(from);
    kept.samples.resize(static_cast<std::size_t>(written.base - from), 0); // silence past old
    const std::int64_t upTo = std::min(written.base, old.End());
    for (std::int64_t i = from; i < upTo; ++i) {
        kept.samples[static_cast<std::size_t>(i - from)] =
            old.samples[static_cast<std::size_t>(i - old.base)];
    }
    kept.samples.insert(kept.samples.end(), written.samples.begin(), written.samples.end());
    return kept;
}

} // namespace WaveBld

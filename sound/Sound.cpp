// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sound.h"

#include "Morse.h"

#include <cmath>
#include <cstddef>

namespace SoundBld {

namespace {

constexpr double kPi = 3.141592653589793;

// Element and gap lengths for one call; the dash of the single-character form is
// three unrounded dots truncated, so it can exceed 3 * nPoint by up to two samples.
void SetTiming(Sound& s, double dPoint_ms, bool singleForm) {
    const double dot = s.smpRate * dPoint_ms / 1000.0; // samples, unrounded
    s.nPoint = static_cast<int>(dot);
    s.nDash = singleForm ? static_cast<int>(dot * 3.0) : 3 * s.nPoint;
    s.nRamp = static_cast<int>(s.smpRate * s.ramp_ms / 1000);
    s.rampStep = s.amplitude / s.nRamp;
    s.nWordGap = 6 * s.nPoint;
    s.nSymbGap = 2 * s.nPoint;
    // The peak becomes a whole number of ramp steps (32736 for a 1 or 2 ms ramp), so the
    // fall steps down from it evenly to one step, the rise mirrored, before the silence.
    s.amplitude = static_cast<std::int16_t>(s.rampStep * (s.amplitude / s.rampStep));
}

// Counts the samples a walk over the text will produce, so the buffer is sized once.
struct SampleCounter {
    const Sound& s;
    std::size_t count = 0;

    void Silence(int n) { count += n > 0 ? static_cast<std::size_t>(n) : 0; }
    void Tone(int length) {
        count += static_cast<std::size_t>(length > 2 * s.nRamp ? length : 2 * s.nRamp);
    }
};

// Writes samples into a buffer that is already zero and large enough.
struct SampleWriter {
    Sound& s;
    double step; // radians per sample
    std::int32_t* out;

    void Silence(int n) { out += n > 0 ? n : 0; }

    // A trapezoid: rise from 0 in nRamp steps, hold the peak, fall to one step in nRamp
    // steps. Short elements still get both ramps. The phase runs on from the last tone.
    void Tone(int length) {
        double phase = s.phase;
        std::int32_t* p = out;
        for (int k = 0; k < s.nRamp; ++k) {
            phase = step + phase;
            *p++ = static_cast<std::int32_t>(std::sin(phase) * static_cast<double>(k * s.rampStep));
        }
        const double peak = s.amplitude;
        for (int k = 2 * s.nRamp; k < length; ++k) {
            phase = step + phase;
            *p++ = static_cast<std::int32_t>(std::sin(phase) * peak);
        }
        for (int k = 0; k < s.nRamp; ++k) {
            phase = step + phase;
            *p++ = static_cast<std::int32_t>(std::sin(phase) *
                                             static_cast<double>(s.amplitude - k * s.rampStep));
        }
        s.phase = phase;
        out = p;
    }
};

// Each element followed by a one-dot silence.
template <class Out> void SoundPattern(const Sound& s, const char* pattern, Out& out) {
    for (const char* e = pattern; *e != '\0'; ++e) {
        out.Tone(*e == '.' ? s.nPoint : s.nDash);
        out.Silence(s.nPoint);
    }
}

template <class Out> void WalkGroup(Sound& s, const char* cwData, int sizeTxt, Out& out) {
    for (int i = 0; i < sizeTxt; ++i) {
        const char c = cwData[i];
        s.cwSymb = c;
        if (c == ' ') {
            out.Silence(s.nWordGap);
            continue;
        }
        const char* pattern = FindPattern(c);
        if (pattern == nullptr) {
            continue;
        }
        s.cwCode = pattern;
        SoundPattern(s, pattern, out);
        // A space that follows brings its own word gap; the end of the text counts as no space.
        const bool spaceNext = i + 1 < sizeTxt && cwData[i + 1] == ' ';
        if (!spaceNext) {
            out.Silence(s.nSymbGap);
        }
    }
}

template <class Out> void WalkSingle(Sound& s, char rndChar, Out& out) {
    if (rndChar == ' ') {
        out.Silence(s.nWordGap);
        return;
    }
    const char* pattern = FindPattern(rndChar);
    if (pattern == nullptr) {
        return;
    }
    s.cwCode = pattern;
    SoundPattern(s, pattern, out);
}

// The sound of the synthesis: each sample keeps the low 16 bits of its integer, as the
// scratch file stores it.
WaveBld::ClipRef HandOver(Sound& s) {
    auto sound = std::make_shared<WaveBld::Clip>();
    sound->samples.assign(s.cwSamples.begin(), s.cwSamples.end());
    sound->dotSamples = s.nPoint;
    s.cwSamples.clear();
    return sound;
}

} // namespace

Sound::Sound() = default;
Sound::~Sound() = default;

WaveBld::ClipRef Sound::SoundGen(const char* cwData, int sizeTxt, double dPoint_ms, int frequency) {
    cwSamples.clear();
    ramp_ms = kGroupRamp_ms;
    SetTiming(*this, dPoint_ms, false);

    SampleCounter counter{*this};
    WalkGroup(*this, cwData, sizeTxt, counter);
    cwSamples.resize(counter.count);

    SampleWriter writer{*this, ((2 * frequency) * kPi) / smpRate, cwSamples.data()};
    WalkGroup(*this, cwData, sizeTxt, writer);
    return HandOver(*this);
}

WaveBld::ClipRef Sound::SoundGen(char rndChar, double dPoint_ms, double frequency) {
    cwSamples.clear();
    ramp_ms = kSingleRamp_ms;
    SetTiming(*this, dPoint_ms, true);

    SampleCounter counter{*this};
    WalkSingle(*this, rndChar, counter);
    cwSamples.resize(counter.count);

    SampleWriter writer{*this, ((2 * frequency) * kPi) / smpRate, cwSamples.data()};
    WalkSingle(*this, rndChar, writer);
    return HandOver(*this);
}

} // namespace SoundBld

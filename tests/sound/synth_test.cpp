// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cases.h"
#include "Morse.h"
#include "ScratchFile.h"
#include "Sound.h"
#include "Wave.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;

using TestCommon::PrintTo;

// Group and Single build a new Sound on each call, so the phase starts at zero and no result
// depends on an earlier call. Tests that read a Sound's fields or need its phase carried over make
// their own.
class SynthTest : public ::testing::Test {
protected:
    void SetUp() override { WaveBld::SetScratchFile(dir / "mem.wav"); }

    Samples Group(const std::string& text, double dPoint_ms, int frequency = 700) {
        SoundBld::Sound sound;
        last = sound.SoundGen(text.data(), static_cast<int>(text.size()), dPoint_ms, frequency);
        // The samples must leave with the returned clip, with nothing staying behind in the Sound.
        EXPECT_TRUE(sound.cwSamples.empty());
        return last->samples;
    }
    Samples Single(char c, double dPoint_ms, double frequency = 700.0) {
        SoundBld::Sound sound;
        last = sound.SoundGen(c, dPoint_ms, frequency);
        EXPECT_TRUE(sound.cwSamples.empty());
        return last->samples;
    }
    // The scratch file's bytes once the last sound made is saved.
    std::vector<std::uint8_t> SavedBytes() {
        // Works on last, so Group or Single must run first. The file is read only after
        // FinishSaving returns.
        WaveBld::Wave().SaveWave(last);
        WaveBld::FinishSaving();
        return ReadBytes(WaveBld::ScratchFile());
    }

    TempDir dir;
    WaveBld::ClipRef last;
};

// A word counts as 50 dots: 15 wpm gives 60000 / 750 = 80 ms, 13 wpm about 92.3 ms. A wpm of 0
// would give infinity.
double DotOf(int wpm) {
    return 60000.0 / (wpm * 50);
} // ms, as the trainers compute it

// The range is not checked here: from + count must not exceed s.size(). A count of 0 gives true.
bool AllZero(const Samples& s, std::size_t from, std::size_t count) {
    return std::all_of(s.begin() + from, s.begin() + from + count, [](auto v) { return v == 0; });
}

// Speed table: field values and the audio lengths they give.
struct TimingCase {
    int wpm;
    int nPoint;
    // Three times the already truncated dot: 3 * 4070 = 12210 at 13 wpm.
    int nDashGroup;
    // Truncated only after tripling: 3 * 4070.77 = 12212.3 gives 12212 at 13 wpm, two samples more
    // than the group form.
    int nDashSingle;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the speed in failure
// messages instead of raw bytes.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.wpm << " wpm";
}

class Timing : public SynthTest, public ::testing::WithParamInterface<TimingCase> {};

// Uses a local Sound because its fields are read after the call. The ramp of 88 samples climbs by
// 32767 / 88 = 372 a sample, which puts the peak at 88 * 372 = 32736.
TEST_P(Timing, GroupForm) {
    const TimingCase& tc = GetParam();
    SoundBld::Sound s;
    const Samples t = s.SoundGen("T", 1, DotOf(tc.wpm), 700)->samples;
    EXPECT_EQ(s.nPoint, tc.nPoint);
    EXPECT_EQ(s.nDash, tc.nDashGroup);
    EXPECT_EQ(s.nWordGap, 6 * tc.nPoint);
    EXPECT_EQ(s.nSymbGap, 2 * tc.nPoint);
    EXPECT_EQ(s.nRamp, 88);
    EXPECT_EQ(s.rampStep, 372);
    EXPECT_EQ(s.amplitude, 32736);
    EXPECT_EQ(s.cwSymb, 'T');
    EXPECT_EQ(s.cwCode, "-");
    // The last letter is followed by the element gap of one dot and the symbol gap of two, hence 3
    // * nPoint. The size is asserted first because AllZero reads up to that end.
    ASSERT_EQ(t.size(), static_cast<std::size_t>(tc.nDashGroup + 3 * tc.nPoint));
    EXPECT_TRUE(AllZero(t, tc.nDashGroup, 3 * tc.nPoint));
    EXPECT_EQ(Group("E", DotOf(tc.wpm)).size(), static_cast<std::size_t>(4 * tc.nPoint));
}

// The single form ramps over 44 samples in steps of 32767 / 44 = 744 and reaches the same peak, 44
// * 744 = 32736. It ends with one dot of silence and no symbol gap.
TEST_P(Timing, SingleForm) {
    const TimingCase& tc = GetParam();
    SoundBld::Sound s;
    const Samples t = s.SoundGen('T', DotOf(tc.wpm), 700.0)->samples;
    EXPECT_EQ(s.nPoint, tc.nPoint);
    EXPECT_EQ(s.nDash, tc.nDashSingle);
    EXPECT_EQ(s.nRamp, 44);
    EXPECT_EQ(s.rampStep, 744);
    EXPECT_EQ(s.amplitude, 32736);
    ASSERT_EQ(t.size(), static_cast<std::size_t>(tc.nDashSingle + tc.nPoint));
    EXPECT_TRUE(AllZero(t, tc.nDashSingle, tc.nPoint));
}

// Lengths are truncated, not rounded: 25 wpm is 48 ms or 2116.8 samples, so 2116. At 14 wpm exact
// arithmetic gives 3780 but 3779 is expected, as the double result falls just short. Reordering
// the calculation could move such a row by one.
INSTANTIATE_TEST_SUITE_P(
    Speeds, Timing,
    ::testing::Values(TimingCase{10, 5292, 15876, 15876}, TimingCase{13, 4070, 12210, 12212},
                      TimingCase{14, 3779, 11337, 11339}, TimingCase{15, 3528, 10584, 10584},
                      TimingCase{20, 2646, 7938, 7938}, TimingCase{25, 2116, 6348, 6350},
                      TimingCase{50, 1058, 3174, 3175}, TimingCase{250, 211, 633, 635}),
    [](const auto& info) { return std::to_string(info.param.wpm) + "wpm"; });

// Whole-sound figures: length, first samples, silent stretches.
struct SoundCase {
    const char* name;
    bool single;
    std::string text;
    double dPoint_ms;
    std::size_t count;
    std::size_t firstAt;                                     // index where `first` begins
    std::vector<int> first;                                  // samples from firstAt on
    std::vector<std::pair<std::size_t, std::size_t>> silent; // [from, from + count) all zero
};

class Worked : public SynthTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(Worked, MatchesFigures) {
    const SoundCase& tc = GetParam();
    const Samples s =
        tc.single ? Single(tc.text.at(0), tc.dPoint_ms) : Group(tc.text, tc.dPoint_ms);
    ASSERT_EQ(s.size(), tc.count);
    // A WAV header of 44 bytes, then two bytes a sample, so an empty sound still saves as 44
    // bytes.
    EXPECT_EQ(SavedBytes().size(), 44 + 2 * tc.count);
    for (std::size_t i = 0; i < tc.first.size(); ++i) {
        EXPECT_EQ(s.at(tc.firstAt + i), tc.first[i]) << "sample " << tc.firstAt + i;
    }
    for (const auto& [from, n] : tc.silent) {
        EXPECT_TRUE(AllZero(s, from, n)) << "silence at " << from;
        EXPECT_LE(from + n, s.size());
    }
}

// At 60 ms a dot is 2646 samples, so GroupA is 1 + 1 + 3 + 1 + 2 = 8 dots, or 21168. In
// GroupESpaceE the symbol gap is left out before the space, so the silence is 1 + 6 = 7 dots. For
// GroupA13DashPhase a cycle is 63 samples and the dot of 4070 stops 38 samples into one. The
// dash's second sample is therefore sin(2 * pi * 40 / 63) * 372, cut to -278.
INSTANTIATE_TEST_SUITE_P(
    Cases, Worked,
    ::testing::Values(
        SoundCase{"GroupA",
                  false,
                  "A",
                  60.0,
                  21168,
                  0,
                  {0, 73, 219, 433, 711, 1047},
                  {{2646, 2646}, {2646 * 2 + 7938, 2646 + 5292}}},
        SoundCase{"SingleA",
                  true,
                  "A",
                  60.0,
                  15876,
                  0,
                  {0, 147, 438, 866, 1423, 2095},
                  {{2646, 2646}, {2646 * 2 + 7938, 2646}}},
        SoundCase{"GroupEmpty", false, "", 60.0, 0, 0, {}, {}},
        SoundCase{"GroupNoPattern", false, "a", 60.0, 0, 0, {}, {}},
        SoundCase{"SingleNoPattern", true, "a", 60.0, 0, 0, {}, {}},
        SoundCase{"GroupESpaceE",
                  false,
                  "E E",
                  60.0,
                  31752,
                  0,
                  {0},
                  {{2646, 2646 + 15876}, {2646 * 3 + 15876, 2646 + 5292}}},
        SoundCase{"SingleSpace", true, " ", 60.0, 15876, 0, {}, {{0, 15876}}},
        SoundCase{"GroupEndSignal", false, "*", 60.0, 42336, 0, {0}, {{42336 - 7938, 7938}}},
        SoundCase{"SingleEndSignal", true, "*", 60.0, 37044, 0, {0}, {{37044 - 2646, 2646}}},
        SoundCase{"GroupT13", false, "T", DotOf(13), 24420, 0, {0}, {{12210, 4070 + 8140}}},
        SoundCase{"SingleT13", true, "T", DotOf(13), 16282, 0, {0}, {{12212, 4070}}},
        // The dash continues the phase where the dot stopped.
        SoundCase{"GroupA13DashPhase",
                  false,
                  "A",
                  DotOf(13),
                  4070 * 5 + 12210,
                  8140,
                  {0, -278, -604, -966, -1356, -1763},
                  {{4070, 4070}}},
        // A dot shorter than both ramps still sounds for both.
        SoundCase{"GroupShortDot", false, "E", 3.0, 572, 0, {0}, {{176, 132 + 264}}}),
    TestCommon::ByName());

// The unknown character adds neither sound nor gap, so two letters of four dots each remain: 8 *
// 2646 = 21168.
TEST_F(SynthTest, CharacterWithoutPatternLeavesNoTrace) {
    EXPECT_EQ(Group("EaE", 60.0), Group("EE", 60.0));
    EXPECT_EQ(Group("EE", 60.0).size(), 21168u);
}

// At 700 Hz a cycle is 63 samples, so the nearest sample misses the crest by a quarter of a step,
// and 32736 * cos(0.0249) is cut to 32725.
TEST_F(SynthTest, GroupAStaysUnder32725) {
    const Samples s = Group("A", 60.0);
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    EXPECT_LE(std::max(-*lo, static_cast<int>(*hi)), 32725);
}

TEST_F(SynthTest, SecondCallKeepsPeakAndCarriesPhase) {
    // 13 wpm: the dot is not a whole number of cycles, so a carried phase shows.
    SoundBld::Sound s;
    s.SoundGen("E", 1, DotOf(13), 700);
    const double phaseAfterFirst = s.phase;
    const Samples second = s.SoundGen("E", 1, DotOf(13), 700)->samples;
    EXPECT_EQ(s.amplitude, 32736);
    EXPECT_EQ(s.rampStep, 372);
    EXPECT_GT(s.phase, phaseAfterFirst);
    ASSERT_EQ(second.size(), 4070u * 4);
    // The ramp's first sample has amplitude 0 whatever the phase, so only the second one can show
    // the carried phase.
    EXPECT_EQ(second[0], 0);
    const Samples fresh = Group("E", DotOf(13));
    EXPECT_EQ(fresh[1], 73);
    EXPECT_NE(second[1], fresh[1]); // a fresh Sound starts at phase zero
}

// A plain transcription of the synthesis rules, one push_back per sample, used to check
// the library bit for bit over the whole table at several speeds and pitches.
std::vector<int> Reference(const std::string& text, bool single, double dPoint_ms, double freq) {
    const int rate = 44100;
    const double x = rate * dPoint_ms / 1000.0;
    const int nPoint = static_cast<int>(x);
    // The two forms truncate at different points, and swapping them would change dash lengths at
    // speeds such as 13 wpm.
    const int nDash = single ? static_cast<int>(x * 3.0) : 3 * nPoint;
    const int nRamp = single ? 44 : 88;
    const int step = 32767 / nRamp;
    // The largest multiple of step within 32767, so the ramp meets the peak evenly and samples fit
    // 16 bits.
    const int peak = step * (32767 / step);
    // Lives outside the tone lambda so that each tone goes on from the last one's phase. Silence
    // does not advance it.
    double phase = 0.0;
    std::vector<int> out;
    auto silence = [&](int n) {
        for (int i = 0; i < n; ++i) {
            out.push_back(0);
        }
    };
    auto tone = [&](int len) {
        auto emit = [&](int a) {
            // The phase moves on before the sample is taken. The order of these operations
            // matters, since the comparison is exact and another grouping may round differently.
            phase = ((2 * freq) * 3.141592653589793) / rate + phase;
            out.push_back(static_cast<int>(std::sin(phase) * a));
        };
        for (int k = 0; k < nRamp; ++k) {
            emit(k * step);
        }
        // Runs zero times when len is below both ramps, so a tone is never shorter than 2 * nRamp:
        // a dot of 132 samples sounds for 176 in group form.
        for (int k = 0; k < len - 2 * nRamp; ++k) {
            emit(peak);
        }
        // Falls from the full peak to one step above zero; the silence that follows supplies the
        // zero.
        for (int k = 0; k < nRamp; ++k) {
            emit(peak - k * step);
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            silence(6 * nPoint);
            continue;
        }
        const char* p = SoundBld::FindPattern(text[i]);
        if (p == nullptr) {
            continue;
        }
        for (; *p != '\0'; ++p) {
            tone(*p == '.' ? nPoint : nDash);
            silence(nPoint);
        }
        // Letters end up three dots apart, one from the element gap and two from here. Before a
        // space this is skipped, and the space's six dots make seven.
        if (!single && (i + 1 == text.size() || text[i + 1] != ' ')) {
            silence(2 * nPoint);
        }
    }
    return out;
}

struct ReferenceCase {
    int wpm;
    int frequency;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.wpm << " wpm " << c.frequency << " Hz";
}

class BitExact : public SynthTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(BitExact, GroupOfWholeTable) {
    // The added tail covers a space before a letter, plain letters in a row and a space at the
    // very end.
    const std::string text = std::string(SoundBld::mix, SoundBld::kMixSize) + " K7R ";
    const auto ref = Reference(text, false, DotOf(GetParam().wpm), GetParam().frequency);
    const Samples s = Group(text, DotOf(GetParam().wpm), GetParam().frequency);
    ASSERT_EQ(s.size(), ref.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        ASSERT_EQ(s[i], ref[i]) << "sample " << i;
        ASSERT_LE(std::abs(ref[i]), 32736);
    }
}

TEST_P(BitExact, SingleOfEveryCharacter) {
    for (int i = 0; i < SoundBld::kMixSize; ++i) {
        const char c = SoundBld::mix[i];
        const auto ref =
            Reference(std::string(1, c), true, DotOf(GetParam().wpm), GetParam().frequency);
        const Samples s = Single(c, DotOf(GetParam().wpm), GetParam().frequency);
        // Must stop the test on a mismatch, because std::equal below reads ref for as long as s
        // lasts.
        ASSERT_EQ(s.size(), ref.size()) << c;
        EXPECT_TRUE(std::equal(s.begin(), s.end(), ref.begin())) << c;
    }
}

// At 250 wpm a group dot is 211 samples, which leaves just 35 at full level between its two ramps.
INSTANTIATE_TEST_SUITE_P(Settings, BitExact,
                         ::testing::Values(ReferenceCase{250, 950}, ReferenceCase{70, 500},
                                           ReferenceCase{14, 700}),
                         [](const auto& info) {
                             return std::to_string(info.param.wpm) + "wpm" +
                                    std::to_string(info.param.frequency) + "Hz";
                         });

// Every tone starts at zero and no silence carries sound, for every character.
TEST_F(SynthTest, EveryToneStartsAtZero) {
    const double dPoint_ms = DotOf(250);
    for (int i = 0; i < SoundBld::kMixSize; ++i) {
        SoundBld::Sound sound;
        const Samples s = sound.SoundGen(&SoundBld::mix[i], 1, dPoint_ms, 700)->samples;
        std::size_t at = 0;
        for (const char* e = SoundBld::codeMix[i]; *e != '\0'; ++e) {
            const std::size_t len = *e == '.' ? sound.nPoint : sound.nDash;
            // Keeps the iterators below within s, and also demands that something follows each
            // tone.
            ASSERT_LT(at + len, s.size());
            EXPECT_EQ(s[at], 0) << SoundBld::mix[i] << " element at " << at;
            EXPECT_TRUE(
                std::any_of(s.begin() + at, s.begin() + at + len, [](auto v) { return v != 0; }));
            EXPECT_TRUE(AllZero(s, at + len, sound.nPoint));
            at += len + sound.nPoint;
        }
        // With each element and its gap counted, exactly the symbol gap must remain, so no stray
        // samples can hide at the end.
        EXPECT_EQ(at + sound.nSymbGap, s.size()) << SoundBld::mix[i];
    }
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Sounds made ahead: the sound a symbol gets is the one a fresh synthesis gives, made once
// for each speed and pitch.

#include "Cases.h"
#include "Sound.h"
#include "SymbolSounds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TestCommon::PrintTo;

WaveBld::ClipRef Fresh(char symbol, double dPoint_ms, double frequency) {
    return SoundBld::Sound().SoundGen(symbol, dPoint_ms, frequency);
}

struct Setting {
    const char* name;
    double dPoint_ms; // ms
    double frequency; // Hz
};

const Setting kSettings[] = {
    {"wpm15_700Hz", 80.0, 700.0},
    {"wpm5_400Hz", 240.0, 400.0},
    {"wpm70_1000Hz", 60000.0 / (70 * 50), 1000.0},
};

class SymbolSoundsAt : public ::testing::TestWithParam<Setting> {};

TEST_P(SymbolSoundsAt, EachIsTheFreshSynthesisMadeOnce) {
    const Setting& s = GetParam();
    SoundBld::SymbolSounds sounds;
    for (const char symbol : std::string("E0/?.=T")) {
        SCOPED_TRACE(std::string(1, symbol));
        const WaveBld::ClipRef first = sounds.Get(symbol, s.dPoint_ms, s.frequency);
        const WaveBld::ClipRef fresh = Fresh(symbol, s.dPoint_ms, s.frequency);
        EXPECT_EQ(first->samples, fresh->samples);
        EXPECT_EQ(first->dotSamples, fresh->dotSamples);
        EXPECT_EQ(sounds.Get(symbol, s.dPoint_ms, s.frequency), first) << "made again";
    }
}

// Made ahead one at a time, each symbol once (a repeated symbol included), then done;
// what was made ahead is what Get gives.
TEST_P(SymbolSoundsAt, MadeAheadOneByOneUntilAllAre) {
    const Setting& s = GetParam();
    SoundBld::SymbolSounds sounds;
    const std::string symbols = "KMK5";
    int made = 0;
    while (sounds.MakeNext(symbols, s.dPoint_ms, s.frequency)) {
        ASSERT_LE(++made, 3);
    }
    EXPECT_EQ(made, 3);
    EXPECT_EQ(sounds.Get('5', s.dPoint_ms, s.frequency)->samples,
              Fresh('5', s.dPoint_ms, s.frequency)->samples);
}

INSTANTIATE_TEST_SUITE_P(, SymbolSoundsAt, ::testing::ValuesIn(kSettings), TestCommon::ByName());

struct ChangeCase {
    const char* name;
    Setting after;
};

const ChangeCase kChanges[] = {
    {"speed", {"", 60.0, 700.0}},
    {"pitch", {"", 80.0, 800.0}},
};

class SettingChange : public ::testing::TestWithParam<ChangeCase> {};

// A new speed or pitch gives the sound at the new one, and making ahead starts again.
TEST_P(SettingChange, GivesTheNewSoundAndMakesAheadAgain) {
    const Setting& after = GetParam().after;
    SoundBld::SymbolSounds sounds;
    const WaveBld::ClipRef before = sounds.Get('A', 80.0, 700.0);
    while (sounds.MakeNext("A", 80.0, 700.0)) {
    }
    EXPECT_TRUE(sounds.MakeNext("A", after.dPoint_ms, after.frequency));
    const WaveBld::ClipRef now = sounds.Get('A', after.dPoint_ms, after.frequency);
    EXPECT_EQ(now->samples, Fresh('A', after.dPoint_ms, after.frequency)->samples);
    EXPECT_NE(now->samples, before->samples);
}

INSTANTIATE_TEST_SUITE_P(, SettingChange, ::testing::ValuesIn(kChanges), TestCommon::ByName());

} // namespace

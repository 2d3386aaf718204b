// SPDX-License-Identifier: GPL-3.0-or-later
// Playback through the default player, heard at a private sound server's null sink.

#include "Cases.h"
#include "Sound.h"
#include "Wave.h"
#include "WaveFormat.h"

#include "DiskOutput.h"
#include "PrivateServer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr std::size_t kRate = WaveBld::kSampleRate;
// What the recording may trail the player by: the recorder's buffer at the server and a
// busy machine's scheduling.
constexpr std::size_t kRecordingSlack = kRate * 3 / 10; // samples, 0.3 s

// One server per test process, so tests may run in parallel. The player connects once per
// process and keeps its stream, so the set-up is made once and lives until exit.
struct ServerSetup {
    TempDir dir;
    std::unique_ptr<PrivateServer> server;
};

class Playback : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static ServerSetup setup;
        if (!setup.server && PrivateServer::ToolsPresent()) {
            setup.server = std::make_unique<PrivateServer>(setup.dir, setup.dir / "pulse.sock");
        }
        dir = &setup.dir;
        server = setup.server && setup.server->Up() ? setup.server.get() : nullptr;
        out = server != nullptr ? &server->out : nullptr;
    }

    void SetUp() override {
        if (server == nullptr) {
            GTEST_SKIP() << "needs pulseaudio, pactl and parec (Debian pulseaudio, "
                            "pulseaudio-utils; scripts/deps.sh test installs them)";
        }
        WaveBld::SetScratchFile(*dir / "tone.wav");
        // The first play may find the stream still opening: make sure it is open.
        static const bool ready = WaitUntilPlaying();
        ASSERT_TRUE(ready) << "no sound reached the server";
        WaveBld::Wave().StopWave();
    }
    void TearDown() override { WaveBld::Wave().StopWave(); }

    // Writes samples of one constant value, easy to tell apart from any other sound.
    static void SaveLevel(std::int16_t level, std::size_t n) {
        const std::vector<int> samples(n, level);
        WaveBld::Wave().SaveWave(samples.data(), static_cast<int>(n), WaveBld::kSampleRate);
    }
    static std::size_t CountOf(const std::vector<std::int16_t>& s, std::int16_t v,
                               std::size_t from = 0) {
        return static_cast<std::size_t>(
            std::count(s.begin() + std::min(from, s.size()), s.end(), v));
    }
    static std::size_t LastOf(const std::vector<std::int16_t>& s, std::int16_t v) {
        const auto it = std::find(s.rbegin(), s.rend(), v);
        return it == s.rend() ? 0 : static_cast<std::size_t>(s.rend() - it) - 1;
    }
    // Starts a long constant sound and waits until it is heard.
    static std::size_t StartLong(std::int16_t level) {
        SaveLevel(level, 2 * kRate);
        const std::size_t from = out->Count();
        WaveBld::Wave().PlayWave();
        EXPECT_TRUE(out->WaitFor([&](const auto& s) { return CountOf(s, level, from) > 0; }));
        return from;
    }

    // Plays a short marker until the server is heard playing it.
    static bool WaitUntilPlaying() {
        constexpr std::int16_t kMarker = 99;
        for (int attempt = 0; attempt < 20; ++attempt) {
            SaveLevel(kMarker, kRate / 50);
            const std::size_t from = out->Count();
            WaveBld::Wave().PlayWave();
            if (out->WaitFor([&](const auto& s) { return CountOf(s, kMarker, from) > 0; },
                             std::chrono::milliseconds(500))) {
                return true;
            }
        }
        return false;
    }

    static const TempDir* dir;
    static PrivateServer* server;
    static const DiskOutput* out;
};

const TempDir* Playback::dir = nullptr;
PrivateServer* Playback::server = nullptr;
const DiskOutput* Playback::out = nullptr;

// The tone part of "E" at 250 wpm, as stored in the scratch file.
std::vector<std::int16_t> SynthesiseE() {
    SoundBld::Sound s;
    s.SoundGen("E", 1, 4.8, 700);
    std::vector<std::int16_t> samples;
    EXPECT_TRUE(WaveBld::ReadWaveFile(WaveBld::ScratchFile(), samples));
    samples.resize(static_cast<std::size_t>(s.nPoint)); // the silence after it is not told apart
    return samples;
}

TEST_F(Playback, SynthesisedSoundIsHeardSampleForSample) {
    const auto tone = SynthesiseE();
    ASSERT_EQ(tone.size(), 211u);
    const std::size_t from = out->Count();
    WaveBld::Wave().PlayWave();
    EXPECT_TRUE(out->WaitFor([&](const auto& s) { return !FindAll(s, tone, from).empty(); }));
}

TEST_F(Playback, ReplayRepeatsTheFile) {
    const auto tone = SynthesiseE();
    const std::size_t from = out->Count();
    WaveBld::Wave().PlayWave();
    ASSERT_TRUE(out->WaitFor([&](const auto& s) { return !FindAll(s, tone, from).empty(); }));
    WaveBld::Wave().PlayWave();
    EXPECT_TRUE(out->WaitFor([&](const auto& s) { return FindAll(s, tone, from).size() == 2; }));
}

TEST_F(Playback, SecondPlayCutsOffTheFirst) {
    constexpr std::int16_t kFirst = 1000, kSecond = -2000;
    constexpr std::size_t kSecondLength = kRate / 10;
    const std::size_t from = StartLong(kFirst);
    SaveLevel(kSecond, kSecondLength);
    WaveBld::Wave().PlayWave();
    // Wait until the second sound has played out and 0.1 s more followed it.
    ASSERT_TRUE(out->WaitFor([&](const auto& s) {
        return CountOf(s, kSecond, from) == kSecondLength &&
               LastOf(s, kSecond) + kRate / 10 < s.size();
    }));
    const auto s = out->Samples();
    const auto firstOfSecond = std::find(s.begin() + from, s.end(), kSecond) - s.begin();
    EXPECT_EQ(CountOf(s, kFirst, static_cast<std::size_t>(firstOfSecond)), 0u)
        << "the first sound went on after the second began";
    EXPECT_LT(CountOf(s, kFirst, from), 2 * kRate);
    EXPECT_EQ(CountOf(s, kSecond, from), kSecondLength);
}

TEST_F(Playback, StopSilences) {
    constexpr std::int16_t kLevel = 1500;
    const std::size_t from = StartLong(kLevel);
    WaveBld::Wave().StopWave();
    const std::size_t stopAt = out->Count();
    // Past the stop by more than the recording may trail.
    ASSERT_TRUE(out->WaitForGrowth(stopAt, 2 * kRecordingSlack));
    const auto s = out->Samples();
    const std::size_t last = LastOf(s, kLevel);
    EXPECT_LT(last, stopAt + kRecordingSlack) << "sound went on after the stop";
    EXPECT_LT(CountOf(s, kLevel, from), kRate);
    EXPECT_TRUE(std::all_of(s.begin() + last + 1, s.end(), [](auto v) { return v == 0; }));
}

TEST_F(Playback, StopWithNothingPlayingIsHarmless) {
    WaveBld::Wave().StopWave();
    WaveBld::Wave().StopWave();
    const auto tone = SynthesiseE();
    const std::size_t from = out->Count();
    WaveBld::Wave().PlayWave();
    EXPECT_TRUE(out->WaitFor([&](const auto& s) { return !FindAll(s, tone, from).empty(); }));
}

// A sound asked for while the output is suspended is dropped, not played on resume; a sound
// playing when the output is suspended does not go on after it either.
TEST_F(Playback, NothingAskedForDuringASuspendPlaysLate) {
    constexpr std::int16_t kPlaying = 2100, kAsked = -2200;
    const std::size_t from = StartLong(kPlaying);
    ASSERT_TRUE(server->Suspend(true));
    SaveLevel(kAsked, kRate / 2);
    WaveBld::Wave().PlayWave();
    // The key is pressed a moment before the output comes back, as a user would press it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(server->Suspend(false));
    const std::size_t resumedAt = out->Count();
    ASSERT_TRUE(out->WaitForGrowth(resumedAt, kRate));
    const auto s = out->Samples();
    EXPECT_EQ(CountOf(s, kAsked, from), 0u) << "the sound asked for while suspended played";
    EXPECT_EQ(CountOf(s, kPlaying, resumedAt), 0u) << "the sound cut by the suspend went on";

    // The next play is heard at once again.
    SaveLevel(kAsked, kRate / 10);
    const std::size_t again = out->Count();
    WaveBld::Wave().PlayWave();
    EXPECT_TRUE(
        out->WaitFor([&](const auto& r) { return CountOf(r, kAsked, again) == kRate / 10; }));
}

// A play with nothing saved (a fresh scratch path) replaces what plays with silence, and
// nothing at the path is played.
TEST_F(Playback, PlayWithNothingSavedIsSilent) {
    constexpr std::int16_t kLevel = 2500;
    const std::size_t from = StartLong(kLevel);
    const std::string path = *dir / "other.wav";
    const std::vector<int> other(1000, 3000);
    WriteBytes(path, WaveBld::EncodeWave(other.data(), 1000, 44100));
    WaveBld::SetScratchFile(path);
    WaveBld::Wave().PlayWave();
    const std::size_t playAt = out->Count();
    ASSERT_TRUE(out->WaitForGrowth(playAt, 2 * kRecordingSlack));
    const auto s = out->Samples();
    const std::size_t last = LastOf(s, kLevel);
    EXPECT_LT(last, playAt + kRecordingSlack);
    EXPECT_EQ(CountOf(s, 3000, from), 0u);
}

} // namespace

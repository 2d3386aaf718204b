// SPDX-License-Identifier: GPL-3.0-or-later
// Playback through the default player, heard at a private sound server's null sink.

#include "Cases.h"
#include "Cut.h"
#include "Playback.h"
#include "PulsePlayer.h"
#include "ScratchFile.h"
#include "Sound.h"
#include "Wave.h"
#include "WaveFormat.h"

#include "DiskOutput.h"
#include "PrivateServer.h"
#include "TestFiles.h"
#include "Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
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
struct ServerKind {
    int recordLatency_ms = 100;
    SinkKind sink = SinkKind::NoRewinds;
    bool operator==(const ServerKind&) const = default;
};

struct ServerSetup {
    TempDir dir;
    std::unique_ptr<PrivateServer> server;
    ServerKind kind; // what the server was started with
};

class Playback : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartServer({}); }

    static void StartServer(ServerKind kind) {
        static ServerSetup setup;
        if (!setup.server && PrivateServer::ToolsPresent()) {
            setup.server = std::make_unique<PrivateServer>(setup.dir, setup.dir / "pulse.sock",
                                                           kind.recordLatency_ms, kind.sink);
            setup.kind = kind;
        }
        dir = &setup.dir;
        server = setup.server && setup.server->Up() ? setup.server.get() : nullptr;
        otherServer = server != nullptr && !(setup.kind == kind);
        out = server != nullptr ? &server->out : nullptr;
    }

    void SetUp() override {
        if (server == nullptr) {
            GTEST_SKIP() << "needs pulseaudio, pactl and parec (Debian pulseaudio, "
                            "pulseaudio-utils; scripts/deps.sh test installs them)";
        }
        if (otherServer) {
            GTEST_SKIP() << "this process's server has another sink or recorder; run this "
                            "suite in a process of its own (ctest runs each test alone)";
        }
        WaveBld::SetScratchFile(*dir / "tone.wav");
        // The first play may find the stream still opening: make sure it is open.
        static const bool ready = WaitUntilPlaying();
        ASSERT_TRUE(ready) << "no sound reached the server";
        WaveBld::Wave().StopWave();
    }
    void TearDown() override { WaveBld::Wave().StopWave(); }

    // A sound of one constant value, easy to tell apart from any other sound.
    static WaveBld::ClipRef Level(std::int16_t level, std::size_t n) {
        auto sound = std::make_shared<WaveBld::Clip>();
        sound->samples.assign(n, level);
        return sound;
    }
    // Makes such a sound the one Play plays.
    static void SaveLevel(std::int16_t level, std::size_t n) { last = Level(level, n); }
    static void Play() { WaveBld::Wave().PlayWave(last); }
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
        Play();
        EXPECT_TRUE(out->WaitFor([&](const auto& s) { return CountOf(s, level, from) > 0; }));
        return from;
    }

    // Plays a short marker until the server is heard playing it.
    static bool WaitUntilPlaying() {
        constexpr std::int16_t kMarker = 99;
        for (int attempt = 0; attempt < 20; ++attempt) {
            SaveLevel(kMarker, kRate / 50);
            const std::size_t from = out->Count();
            Play();
            if (out->WaitFor([&](const auto& s) { return CountOf(s, kMarker, from) > 0; },
                             std::chrono::milliseconds(500))) {
                return true;
            }
        }
        return false;
    }

    static const TempDir* dir;
    static PrivateServer* server;
    static bool otherServer; // the server was started for another suite of this process
    static const DiskOutput* out;

public:
    static WaveBld::ClipRef last; // what Play plays
};

const TempDir* Playback::dir = nullptr;
PrivateServer* Playback::server = nullptr;
bool Playback::otherServer = false;
const DiskOutput* Playback::out = nullptr;
WaveBld::ClipRef Playback::last;

// The recorder at 1 ms makes the sink read blocks of a few milliseconds and keep what it has
// read, as a low-latency output or a PipeWire server does.
class ShortLatencyPlayback : public Playback {
protected:
    static void SetUpTestSuite() { StartServer({1, SinkKind::NoRewinds}); }
};

// A sink that stands still, while the server answers, whenever its reader stops.
class StandingOutputPlayback : public Playback {
protected:
    static void SetUpTestSuite() { StartServer({100, SinkKind::Pipe}); }
};

// A sink that mixes anew, from what it has read but not yet played, when a stream resumes.
class RewindingPlayback : public Playback {
protected:
    static void SetUpTestSuite() { StartServer({100, SinkKind::Rewinds}); }
};

// The tone part of "E" at 250 wpm, as synthesis makes it; "E" becomes the sound Play plays.
std::vector<std::int16_t> SynthesiseE() {
    SoundBld::Sound s;
    Playback::last = s.SoundGen("E", 1, 4.8, 700);
    std::vector<std::int16_t> samples = Playback::last->samples;
    samples.resize(static_cast<std::size_t>(s.nPoint)); // the silence after it is not told apart
    return samples;
}

TEST_F(Playback, SynthesisedSoundIsHeardSampleForSample) {
    const auto tone = SynthesiseE();
    ASSERT_EQ(tone.size(), 211u);
    const std::size_t from = out->Count();
    Play();
    EXPECT_TRUE(out->WaitFor([&](const auto& s) { return !FindAll(s, tone, from).empty(); }));
}

TEST_F(Playback, ReplayRepeatsTheSound) {
    const auto tone = SynthesiseE();
    const std::size_t from = out->Count();
    Play();
    ASSERT_TRUE(out->WaitFor([&](const auto& s) { return !FindAll(s, tone, from).empty(); }));
    Play();
    EXPECT_TRUE(out->WaitFor([&](const auto& s) { return FindAll(s, tone, from).size() == 2; }));
}

TEST_F(Playback, SecondPlayCutsOffTheFirst) {
    constexpr std::int16_t kFirst = 1000, kSecond = -2000;
    constexpr std::size_t kSecondLength = kRate / 10;
    const std::size_t from = StartLong(kFirst);
    SaveLevel(kSecond, kSecondLength);
    Play();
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
    // A fade of at most kFadeSamples, then silence.
    const auto tail = s.begin() + static_cast<std::ptrdiff_t>(last + 1 + WaveBld::kFadeSamples);
    EXPECT_TRUE(std::all_of(tail, s.end(), [](auto v) { return v == 0; }));
}

TEST_F(Playback, StopWithNothingPlayingIsHarmless) {
    WaveBld::Wave().StopWave();
    WaveBld::Wave().StopWave();
    const auto tone = SynthesiseE();
    const std::size_t from = out->Count();
    Play();
    EXPECT_TRUE(out->WaitFor([&](const auto& s) { return !FindAll(s, tone, from).empty(); }));
}

// A sound asked for while the output is suspended is dropped, not played on resume; a sound
// playing when the output is suspended does not go on after it either.
TEST_F(Playback, NothingAskedForDuringASuspendPlaysLate) {
    constexpr std::int16_t kPlaying = 2100, kAsked = -2200;
    const std::size_t from = StartLong(kPlaying);
    ASSERT_TRUE(server->Suspend(true));
    SaveLevel(kAsked, kRate / 2);
    Play();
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
    Play();
    EXPECT_TRUE(
        out->WaitFor([&](const auto& r) { return CountOf(r, kAsked, again) == kRate / 10; }));
}

// A play of no sound replaces what plays with silence, and whatever lies at the scratch
// file's path is not played: the file is never read back.
TEST_F(Playback, PlayOfNoSoundIsSilent) {
    constexpr std::int16_t kLevel = 2500;
    const std::size_t from = StartLong(kLevel);
    const std::string path = *dir / "other.wav";
    WriteBytes(path, WaveBld::EncodeWave(std::vector<std::int16_t>(1000, 3000), 44100));
    WaveBld::SetScratchFile(path);
    WaveBld::Wave().PlayWave(nullptr);
    const std::size_t playAt = out->Count();
    ASSERT_TRUE(out->WaitForGrowth(playAt, 2 * kRecordingSlack));
    const auto s = out->Samples();
    const std::size_t last = LastOf(s, kLevel);
    EXPECT_LT(last, playAt + kRecordingSlack);
    EXPECT_EQ(CountOf(s, 3000, from), 0u);
}

// ---- cuts: a sound cut off while it sounds fades, and a dot's silence follows ----

// Waits for a long silence, so a sound played next starts at once.
void WaitForSilence(const DiskOutput& out) {
    EXPECT_TRUE(out.WaitFor([](const auto& s) {
        const auto last = std::find_if(s.rbegin(), s.rend(), [](auto v) { return v != 0; });
        return last - s.rbegin() > static_cast<std::ptrdiff_t>(kRate / 5);
    }));
}

// Plays clip, and next after, as a second key pressed that long after the first; returns
// where the recording of the pair starts.
std::size_t PlayPair(const DiskOutput& out, std::shared_ptr<const WaveBld::Clip> clip,
                     std::shared_ptr<const WaveBld::Clip> next, std::chrono::milliseconds after) {
    WaitForSilence(out);
    WaveBld::Player& player = WaveBld::CurrentPlayer();
    const std::size_t from = out.Count();
    player.Play(std::move(clip));
    std::this_thread::sleep_for(after);
    player.Play(std::move(next));
    return from;
}

// Pairs of T then E, the E asked for 100 to 160 ms into the T's 240 ms dah: two tones each,
// a dot's silence between, no step beyond the sine's own. The T is long enough that it has
// started before the E is asked for even when the machine is busy; a second play asked for
// before the first has started replaces it, and nothing is cut.
void ExpectCleanCuts(const DiskOutput& out, int pairs) {
    const auto t = Synthesised('T', 80.0, 700.0); // Backtone at 15 wpm
    const auto e = Synthesised('E', 80.0, 700.0);
    const int sineStep = LargestStep(e->samples, 0, e->samples.size());
    for (int pair = 0; pair < pairs; ++pair) {
        const std::size_t from =
            PlayPair(out, t, e, std::chrono::milliseconds(100 + 20 * (pair % 4)));
        ASSERT_TRUE(out.WaitFor([&](const auto& s) {
            const auto tones = Tones(s, from);
            return tones.size() >= 2 && s.size() > tones[1].last + kRate / 5;
        })) << "pair "
            << pair << ": no second tone";
        const auto s = out.Samples();
        const auto tones = Tones(s, from);
        ASSERT_EQ(tones.size(), 2u) << "pair " << pair;
        EXPECT_GE(tones[1].first - tones[0].last - 1, static_cast<std::size_t>(e->dotSamples))
            << "pair " << pair << ": the silence between the two is shorter than a dot";
        EXPECT_LE(LargestStep(s, from, s.size()), sineStep * 3 / 2) << "pair " << pair;
        EXPECT_EQ(FindAll(s, e->samples, tones[1].first - 1).size(), 1u)
            << "pair " << pair << ": the second sound is not heard whole";
    }
}

TEST_F(Playback, ACutInsideAToneFadesAndKeepsADotOfSilence) {
    ExpectCleanCuts(*out, 4);
}

// A write just ahead of the read index would come after the sink's next short read.
TEST_F(ShortLatencyPlayback, ACutInsideAToneFadesAndKeepsADotOfSilence) {
    ExpectCleanCuts(*out, 12);
}

// The tones from index from on, as "start:length" in ms.
std::string TonesHeard(const std::vector<std::int16_t>& s, std::size_t from) {
    std::string heard;
    for (const Tone& t : Tones(s, from)) {
        heard += std::to_string((t.first - from) * 1000 / kRate) + ":" +
                 std::to_string((t.last + 1 - t.first) * 1000 / kRate) + " ";
    }
    return heard.empty() ? "nothing" : heard;
}

// Runs of two or more zero samples inside the tones heard: places where the server read
// nothing in the middle of a tone.
std::size_t HolesInTones(const std::vector<std::int16_t>& s, std::size_t from) {
    std::size_t holes = 0;
    for (const Tone& t : Tones(s, from)) {
        for (std::size_t i = t.first + 2; i < t.last; ++i) {
            holes += s[i] == 0 && s[i - 1] == 0 && s[i - 2] != 0;
        }
    }
    return holes;
}

// A typist faster than the sound: 30 E's (80 ms dots) 33 ms apart, each cutting the last.
// Every cut fades (no step beyond the sine's own), no tone has a hole, the last E is whole.
TEST_F(Playback, ARunOfFastKeysCutsCleanly) {
    const auto e = Synthesised('E', 80.0, 700.0);
    const int sineStep = LargestStep(e->samples, 0, e->samples.size());
    constexpr int kKeys = 30;
    constexpr auto kApart = std::chrono::milliseconds(33);
    WaitForSilence(*out);
    WaveBld::Player& player = WaveBld::CurrentPlayer();
    const std::size_t from = out->Count();
    const auto start = std::chrono::steady_clock::now();
    for (int key = 0; key < kKeys; ++key) {
        std::this_thread::sleep_until(start + key * kApart);
        player.Play(e);
    }
    const std::size_t runSamples = kKeys * kApart.count() * kRate / 1000;
    ASSERT_TRUE(out->WaitFor([&](const auto& s) {
        const auto tones = Tones(s, from);
        return s.size() > from + runSamples && !tones.empty() &&
               s.size() > tones.back().last + kRate / 5;
    })) << "the run is not heard to its end";
    const auto s = out->Samples();
    EXPECT_LE(LargestStep(s, from, s.size()), sineStep * 3 / 2) << TonesHeard(s, from);
    EXPECT_EQ(HolesInTones(s, from), 0u) << TonesHeard(s, from);
    EXPECT_EQ(FindAll(s, e->samples, from).size(), 1u)
        << "the last key's E is not heard whole; heard " << TonesHeard(s, from);
}

TEST_F(Playback, APlayInLongSilenceIsHeardWholeAndUncut) {
    const auto e = Synthesised('E', 80.0, 700.0);
    WaveBld::CurrentPlayer().Play(e);
    const std::size_t from = out->Count();
    ASSERT_TRUE(out->WaitFor([&](const auto& s) { return !FindAll(s, e->samples, from).empty(); }))
        << "the sound played in silence is not heard sample for sample";
}

TEST_F(Playback, StopFadesATone) {
    const auto t = Synthesised('T', 120.0, 700.0); // a 360 ms dash
    const int sineStep = LargestStep(t->samples, 0, t->samples.size());
    const std::size_t from = PlayPair(*out, t, nullptr, std::chrono::milliseconds(100));
    ASSERT_TRUE(out->WaitFor([&](const auto& s) {
        const auto tones = Tones(s, from);
        return tones.size() == 1 && s.size() > tones[0].last + kRate / 5;
    }));
    const auto s = out->Samples();
    const auto tones = Tones(s, from);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_LT(tones[0].last - tones[0].first, t->samples.size() / 2) << "not stopped";
    EXPECT_LE(LargestStep(s, from, s.size()), sineStep * 3 / 2);
}

// A server that stops answering (SIGSTOP) while sounds are asked for plays none of them when
// it resumes; the next sound after it is heard.
TEST_F(Playback, NothingAskedOfAStalledServerPlaysAfterItResumes) {
    constexpr std::int16_t kAsked = 2700;
    server->Pause();
    for (int key = 0; key < 20; ++key) {
        WaveBld::Wave().PlayWave(Level(kAsked, kRate / 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a fast typist
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // past the reply timeout
    server->Resume();
    const std::size_t resumedAt = out->Count();
    ASSERT_TRUE(out->WaitForGrowth(resumedAt, kRate));
    EXPECT_EQ(CountOf(out->Samples(), kAsked, resumedAt), 0u) << "a sound played late";
    EXPECT_TRUE(WaitUntilPlaying()) << "no sound after the server came back";
}

// Rounds of an "A" (dot and dash), each once the player has corked its idle stream: every
// one heard whole, sample for sample, its first element neither cut nor lost.
void ExpectWholeAfterIdle(const DiskOutput& out, int rounds) {
    const auto player = WaveBld::MakePulsePlayer(std::chrono::milliseconds(300));
    WaveBld::SetPlayer(player.get());
    const auto a = Synthesised('A', 80.0, 700.0);
    const auto corked = [] {
        return PrivateServer::Run("pactl list sink-inputs | grep -q 'Corked: yes'");
    };
    for (int round = 0; round < rounds; ++round) {
        const std::size_t from = out.Count();
        player->Play(a);
        EXPECT_TRUE(out.WaitFor([&](const auto& s) {
            return !FindAll(s, a->samples, from).empty();
        })) << "round "
            << round << ": the sound after idle is not heard whole; heard "
            << TonesHeard(out.Samples(), from);
        EXPECT_TRUE(PrivateServer::WaitFor(corked))
            << "round " << round << ": the idle stream still runs";
    }
    WaveBld::SetPlayer(nullptr);
}

// An output that stands while the server answers (PipeWire's pulse server does so while the
// daemon behind it is stopped): what is asked for meanwhile does not play once it runs again.
TEST_F(StandingOutputPlayback, NothingAskedWhileTheOutputStandsPlaysAfterIt) {
    constexpr std::int16_t kAsked = 2700;
    StartLong(1000);
    server->PauseRecorder();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the pipe fills, the sink stands
    for (int key = 0; key < 10; ++key) {
        WaveBld::Wave().PlayWave(Level(kAsked, kRate / 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a typist
    }
    server->ResumeRecorder();
    const std::size_t resumedAt = out->Count();
    ASSERT_TRUE(out->WaitForGrowth(resumedAt, 2 * kRate));
    EXPECT_EQ(CountOf(out->Samples(), kAsked, resumedAt), 0u) << "a sound played late";
    EXPECT_TRUE(WaitUntilPlaying()) << "no sound after the output ran again";
}

TEST_F(Playback, AnIdleStreamIsCorkedAndTheNextSoundIsHeardWhole) {
    ExpectWholeAfterIdle(*out, 2);
}

TEST_F(RewindingPlayback, AnIdleStreamIsCorkedAndTheNextSoundIsHeardWhole) {
    ExpectWholeAfterIdle(*out, 3);
}

} // namespace

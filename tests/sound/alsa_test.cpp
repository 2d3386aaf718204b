// SPDX-License-Identifier: GPL-3.0-or-later
// Playback through the ALSA player, heard through ALSA itself: the process's default device is
// ALSA's file plugin over its null device, recording raw samples to a file, so no card is
// needed.

#include "AlsaPlayer.h"
#include "Cut.h"
#include "SampleRate.h"
#include "Wave.h"

#include "Cases.h"
#include "DiskOutput.h"
#include "TestFiles.h"
#include "Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using TestCommon::PrintTo;

constexpr std::size_t kRate = WaveBld::kSampleRate;

// Which device "default" stands for, and where the recording goes, are read from the
// environment each time the device is opened: libasound reads its configuration files only
// once per process, so every test shares them and sets these two instead.
constexpr const char* kDeviceVar = "WAVEBLD_TEST_ALSA_PCM";
constexpr const char* kOutputVar = "WAVEBLD_TEST_ALSA_OUT";

// "rec" records S16 mono as it is written; a new file for each opening of the device
// (out.raw, out.raw.0001, ...), so a device closed and opened again shows outside the
// player. "plug" converts nothing here: the player asks for what "rec" takes.
constexpr const char* kAsoundrc = R"(
pcm.!default {
    type plug
    slave.pcm {
        @func getenv
        vars [ WAVEBLD_TEST_ALSA_PCM ]
        default "rec"
    }
}
pcm.rec {
    type file
    slave { pcm "null" }
    file {
        @func getenv
        vars [ WAVEBLD_TEST_ALSA_OUT ]
        default "/dev/null"
    }
    format "raw"
    truncate false
}
pcm.absentcard {
    type hw
    card 9
}
)";

// A home of the process's own with the configuration above in its .asoundrc, made before any
// player reads the configuration. libasound reads ~/.asoundrc after the system's files (one
// of which makes the PulseAudio plugin the default while a server runs), and
// $XDG_CONFIG_HOME/alsa/asoundrc after it, which must not exist.
const TempDir& AlsaHome() {
    static const TempDir home;
    static const bool written = [] {
        std::ofstream(home / ".asoundrc") << kAsoundrc;
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
        return true;
    }();
    (void)written;
    return home;
}

// What the player told about the output, as it told it.
class Reports {
public:
    WaveBld::OutputReport Sink() {
        return [this](bool usable, const std::string& detail) {
            std::lock_guard lock(mutex_);
            told_.push_back({usable, detail});
        };
    }
    struct Told {
        bool usable;
        std::string detail;
    };
    std::vector<Told> All() const {
        std::lock_guard lock(mutex_);
        return told_;
    }
    // Polls until n reports have come; false when the deadline passes first.
    bool WaitFor(std::size_t n, std::chrono::milliseconds deadline = 10s) const {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (All().size() < n) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Told> told_;
};

// True when no descriptor of this process is open on path: the file plugin holds its file
// open exactly as long as the device is open.
bool NoDescriptorOn(const std::string& path) {
    const auto target = std::filesystem::canonical(path);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(fd.path(), ec) == target) {
            return false;
        }
    }
    return true;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = 10s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Each test records to a directory of its own through the device named.
class AlsaPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        AlsaHome();
        // No player runs between tests, so nothing reads the environment meanwhile.
        ::setenv(kDeviceVar, "rec", 1);
        ::setenv(kOutputVar, Output().c_str(), 1);
    }

    std::string Output(int opening = 0) const {
        if (opening == 0) {
            return dir / "out.raw";
        }
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, ".%04d", opening);
        return dir / ("out.raw" + std::string(suffix));
    }

    // A player whose first look at the device, made at once (opened and closed: out.raw), is
    // over; its sounds go to out.raw.0001 on.
    std::unique_ptr<WaveBld::Player> TriedPlayer(std::chrono::milliseconds idleRelease) {
        auto player = WaveBld::MakeAlsaPlayer(idleRelease, reports.Sink());
        EXPECT_TRUE(reports.WaitFor(1)) << "the device was not tried at once";
        EXPECT_TRUE(WaitUntil([&] { return NoDescriptorOn(Output()); }));
        return player;
    }

    // Every sample of s is silent except those of clip, found whole at exactly one place.
    static void ExpectOnlyWhole(const std::vector<std::int16_t>& s, const WaveBld::Clip& clip) {
        const auto at = FindAll(s, clip.samples);
        ASSERT_EQ(at.size(), 1u) << "the sound is not heard whole, once";
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (i < at[0] || i >= at[0] + clip.samples.size()) {
                ASSERT_EQ(s[i], 0) << "at sample " << i << ", outside the sound";
            }
        }
    }

    TempDir dir;
    Reports reports;
};

TEST_F(AlsaPlayback, ASoundInSilenceIsHeardWholeSampleForSample) {
    const auto e = Synthesised('E', 80.0, 700.0);
    const auto player = TriedPlayer(10s);
    const DiskOutput out(Output(1));
    player->Play(e);
    // The file plugin writes what it was given a buffer behind: wait for silence after it.
    ASSERT_TRUE(out.WaitFor([&](const auto& s) {
        const auto at = FindAll(s, e->samples);
        return !at.empty() && s.size() > at[0] + e->samples.size() + kRate / 10;
    })) << "the sound never came whole";
    ExpectOnlyWhole(out.Samples(), *e);
    const auto told = reports.All();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].usable);
    EXPECT_EQ(told[0].detail, "ALSA default device");
}

// A 600 ms dash cut by an E once it is heard: the dash fades out, a dot of silence follows,
// then the E whole.
TEST_F(AlsaPlayback, ACutInsideAToneFadesAndKeepsADotOfSilence) {
    const auto t = Synthesised('T', 200.0, 700.0);
    const auto e = Synthesised('E', 80.0, 700.0);
    const int sineStep = LargestStep(e->samples, 0, e->samples.size());
    const auto player = TriedPlayer(10s);
    const DiskOutput out(Output(1));
    player->Play(t);
    ASSERT_TRUE(out.WaitFor([](const auto& s) { return !Tones(s, 0).empty(); }));
    player->Play(e);
    ASSERT_TRUE(out.WaitFor([&](const auto& s) {
        const auto tones = Tones(s, 0);
        return tones.size() >= 2 && s.size() > tones[1].last + kRate / 10;
    })) << "no second tone";
    const auto s = out.Samples();
    const auto tones = Tones(s, 0);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_LT(tones[0].last - tones[0].first, t->samples.size() / 2) << "the dash was not cut";
    EXPECT_GE(tones[1].first - tones[0].last - 1, static_cast<std::size_t>(e->dotSamples))
        << "the silence between the two is shorter than a dot";
    EXPECT_LE(LargestStep(s, 0, s.size()), sineStep * 3 / 2) << "the cut clicks";
    EXPECT_EQ(FindAll(s, e->samples, tones[1].first - 1).size(), 1u)
        << "the second sound is not heard whole";
}

TEST_F(AlsaPlayback, AStopFadesAToneAndSilenceFollows) {
    const auto t = Synthesised('T', 200.0, 700.0);
    const int sineStep = LargestStep(t->samples, 0, t->samples.size());
    const auto player = TriedPlayer(10s);
    const DiskOutput out(Output(1));
    player->Play(t);
    ASSERT_TRUE(out.WaitFor([](const auto& s) { return !Tones(s, 0).empty(); }));
    player->Stop();
    ASSERT_TRUE(out.WaitFor([&](const auto& s) {
        const auto tones = Tones(s, 0);
        return tones.size() == 1 && s.size() > tones[0].last + kRate / 5;
    }));
    const auto s = out.Samples();
    const auto tones = Tones(s, 0);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_LT(tones[0].last - tones[0].first, t->samples.size() / 2) << "not stopped";
    EXPECT_LE(LargestStep(s, 0, s.size()), sineStep * 3 / 2) << "the stop clicks";
}

// Once the sound and the idle release have passed, the device is closed (the file plugin
// lets go of its file); the next sound opens it again (a new file) and is heard whole there.
TEST_F(AlsaPlayback, AnIdleDeviceIsClosedAndTheNextSoundIsHeardWhole) {
    const auto e = Synthesised('E', 80.0, 700.0);
    const auto player = TriedPlayer(200ms);
    player->Play(e);
    const DiskOutput first(Output(1));
    ASSERT_TRUE(first.WaitFor([&](const auto& s) { return !FindAll(s, e->samples).empty(); }));
    ASSERT_TRUE(WaitUntil([&] { return NoDescriptorOn(Output(1)); }))
        << "the idle device is still open";
    ExpectOnlyWhole(first.Samples(), *e);
    ASSERT_FALSE(std::filesystem::exists(Output(2)));

    player->Play(e);
    const DiskOutput second(Output(2));
    ASSERT_TRUE(second.WaitFor([&](const auto& s) { return !FindAll(s, e->samples).empty(); }))
        << "the first sound after idle is not heard whole";
    ASSERT_TRUE(WaitUntil([&] { return NoDescriptorOn(Output(2)); }));
    ExpectOnlyWhole(second.Samples(), *e);
    // Still the one report: closing an idle device changes nothing about its use.
    EXPECT_EQ(reports.All().size(), 1u);
}

// ---- devices that cannot be opened ----

struct Unopenable {
    const char* name;
    const char* device; // what "default" stands for
};

class UnopenableDevice : public AlsaPlayback, public ::testing::WithParamInterface<Unopenable> {};

// Reported once as not usable, with the reason; plays and stops return at once, again and
// again, and the player goes away at once.
TEST_P(UnopenableDevice, IsReportedOnceAndPlaysStayHarmless) {
    ::setenv(kDeviceVar, GetParam().device, 1);
    const auto e = Synthesised('E', 80.0, 700.0);
    auto player = WaveBld::MakeAlsaPlayer(200ms, reports.Sink());
    player->Play(e);
    ASSERT_TRUE(reports.WaitFor(1));
    const auto told = reports.All();
    EXPECT_FALSE(told[0].usable);
    EXPECT_NE(told[0].detail.find("cannot open the ALSA default device: "), std::string::npos)
        << told[0].detail;
    EXPECT_GT(told[0].detail.size(), std::string("cannot open the ALSA default device: ").size())
        << "no reason";
    for (int round = 0; round < 3; ++round) {
        auto calls = std::async(std::launch::async, [&] {
            player->Stop();
            player->Play(e);
        });
        ASSERT_EQ(calls.wait_for(1s), std::future_status::ready) << "round " << round;
        // Each play is tried again, and a failure told again would come well within this.
        EXPECT_FALSE(reports.WaitFor(2, 300ms)) << "round " << round << ": told again";
    }
    auto gone = std::async(std::launch::async, [&] { player.reset(); });
    EXPECT_EQ(gone.wait_for(2s), std::future_status::ready) << "the player did not go away";
    EXPECT_TRUE(dir.Entries().size() <= 1u) << "something was recorded"; // tone.wav only
}

const Unopenable kUnopenable[] = {
    {"AbsentCard", "absentcard"},
    {"UnknownDevice", "nosuchdevice"},
};

INSTANTIATE_TEST_SUITE_P(Alsa, UnopenableDevice, ::testing::ValuesIn(kUnopenable),
                         TestCommon::ByName());

} // namespace

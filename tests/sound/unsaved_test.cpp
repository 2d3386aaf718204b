// SPDX-License-Identifier: GPL-3.0-or-later
// A scratch file that cannot be written: where the sound goes instead, that plays go on with
// the sound as made, and what the user is told.

#include "Cases.h"
#include "Playback.h"
#include "ScratchFile.h"
#include "Wave.h"
#include "WaveFormat.h"
#include "WaveReading.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Samples = std::vector<std::int16_t>;

using TestCommon::PrintTo;

// Keeps what every play would have played.
class RecordingPlayer : public WaveBld::Player {
public:
    void Play(WaveBld::ClipRef clip) override {
        plays.push_back(clip != nullptr ? clip->samples : Samples());
    }
    void Stop() override {}

    std::vector<Samples> plays;
};

class Unsaved : public ::testing::Test {
protected:
    void SetUp() override {
        WaveBld::SetScratchFile(dir / "mem.wav");
        WaveBld::SetPlayer(&player);
    }
    void TearDown() override {
        WaveBld::SetPlayer(nullptr);
        WaveBld::SetScratchFallback(nullptr);
    }

    // A sound of n samples of one level, told apart from any other by its level.
    static Samples Level(std::int16_t level, std::size_t n = 1000) { return Samples(n, level); }
    // Saves s and waits until the save is done; s becomes the sound Played plays.
    void Save(const Samples& s) {
        auto sound = std::make_shared<WaveBld::Clip>();
        sound->samples = s;
        last = sound;
        WaveBld::Wave().SaveWave(std::move(sound));
        WaveBld::FinishSaving();
    }
    const Samples& Played() {
        WaveBld::Wave().PlayWave(last);
        return player.plays.back();
    }

    TempDir dir;
    RecordingPlayer player;
    WaveBld::ClipRef last;
};

// No file can grow beyond a few bytes, the fallback place included, as on a full disk.
class FullDisk {
public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        rlimit tiny = old_;
        tiny.rlim_cur = 64; // bytes
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(Unsaved, AfterAFailedSaveTheSoundPlaysAndTheNextSaveLands) {
    WaveBld::SetScratchFallback([this] { return dir / "cache/mem.wav"; });
    ::mkdir((dir / "cache").c_str(), 0700);
    Save(Level(1000));
    ASSERT_EQ(Played(), Level(1000));
    {
        FullDisk full;
        Save(Level(2000));
    }
    // The sound just made, or silence where it could not be kept either; never the old one.
    for (int replay = 0; replay < 2; ++replay) {
        const Samples& played = Played();
        EXPECT_TRUE(played == Level(2000) || played.empty()) << "played level " << played[0];
    }
    Save(Level(3000));
    EXPECT_EQ(Played(), Level(3000));
    EXPECT_EQ(WaveBld::ScratchFile(), dir / "mem.wav");
    Samples kept;
    EXPECT_TRUE(TestCommon::ReadWaveFile(dir / "mem.wav", kept));
    EXPECT_EQ(kept, Level(3000));
}

TEST_F(Unsaved, WithNowhereToWriteTheSoundIsKeptInMemory) {
    WaveBld::SetScratchFile("/proc/mem.wav");
    testing::internal::CaptureStderr();
    Save(Level(1500, 44100));
    Save(Level(2500));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Played(), Level(2500));
    EXPECT_EQ(Played(), Level(2500)) << "a replay repeats the sound kept";
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("/proc/mem.wav"), std::string::npos) << told;
    EXPECT_NE(told.find("memory"), std::string::npos) << told;
}

// Places that cannot take the scratch file: it moves to the fallback place, once, with one
// line on standard error, and nothing is written anywhere else.
struct PlaceCase {
    const char* name;
    std::function<std::string(const TempDir&)> scratch;
};

class UnwritablePlace : public Unsaved, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(UnwritablePlace, SoundMovesToTheFallbackOnce) {
    if (GetParam().scratch(dir).empty()) {
        GTEST_SKIP() << "root writes into read-only directories";
    }
    const std::string place = GetParam().scratch(dir);
    const TempDir cache;
    const std::string fallback = cache / "backtone/smb.wav";
    int asked = 0;
    WaveBld::SetScratchFile(place);
    WaveBld::SetScratchFallback([&] {
        ++asked;
        ::mkdir((cache / "backtone").c_str(), 0700);
        return fallback;
    });
    const auto before = dir.Entries();

    testing::internal::CaptureStderr();
    Save(Level(1200));
    Save(Level(1300));
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(WaveBld::ScratchFile(), fallback);
    EXPECT_EQ(Played(), Level(1300));
    Samples kept;
    EXPECT_TRUE(TestCommon::ReadWaveFile(fallback, kept));
    EXPECT_EQ(kept, Level(1300));
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find(place), std::string::npos) << told;
    EXPECT_NE(told.find(fallback), std::string::npos) << told;
    EXPECT_EQ(dir.Entries(), before) << "something was written beside the scratch file";
    EXPECT_EQ(cache.Entries(), std::vector<std::string>{"backtone"});
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritablePlace,
                         ::testing::Values(PlaceCase{"Proc",
                                                     [](const TempDir&) {
                                                         return std::string("/proc/smb.wav");
                                                     }},
                                           PlaceCase{"ParentIsAFile",
                                                     [](const TempDir& d) {
                                                         WriteBytes(d / "plain", {'x'});
                                                         return d / "plain/smb.wav";
                                                     }},
                                           PlaceCase{"ReadOnlyDirectory",
                                                     [](const TempDir& d) {
                                                         if (::geteuid() == 0) {
                                                             return std::string();
                                                         }
                                                         ::mkdir((d / "ro").c_str(), 0555);
                                                         return d / "ro/smb.wav";
                                                     }}),
                         TestCommon::ByName());

TEST_F(Unsaved, AWritablePlaceNeverAsksForTheFallback) {
    int asked = 0;
    WaveBld::SetScratchFallback([&] {
        ++asked;
        return dir / "elsewhere.wav";
    });
    Save(Level(700));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Played(), Level(700));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"mem.wav"});
}

// A working directory deeper than PATH_MAX: the message still names the whole path, so the
// user can find the place that failed.
TEST_F(Unsaved, TheMessageNamesADeepWorkingDirectoryWhole) {
    const std::string level(250, 'd');
    constexpr int kLevels = 20; // 20 x 251 bytes, beyond PATH_MAX (4096)
    const std::string start = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    std::string deep = std::filesystem::current_path().string(); // as the kernel names it
    for (int i = 0; i < kLevels; ++i) {
        ASSERT_EQ(::mkdir(level.c_str(), 0700), 0);
        ASSERT_EQ(::chdir(level.c_str()), 0);
        deep += "/" + level;
    }
    // A file where the scratch file's directory should be fails for root too.
    WriteBytes("plain", {'x'});
    WaveBld::SetScratchFile("plain/smb.wav");
    testing::internal::CaptureStderr();
    Save(Level(900));
    const std::string told = testing::internal::GetCapturedStderr();
    ::unlink("plain");
    for (int i = 0; i < kLevels; ++i) {
        EXPECT_EQ(::chdir(".."), 0);
        ::rmdir(level.c_str());
    }
    ASSERT_EQ(::chdir(start.c_str()), 0);
    EXPECT_NE(told.find(" " + deep + "/plain/smb.wav "), std::string::npos) << told.substr(0, 200);
    EXPECT_EQ(Played(), Level(900));
}

// A replay plays the sound this program made last, whatever lies at the path since: another
// trainer sharing the scratch file, a link planted there, a FIFO. The file is never read.
struct PlantCase {
    const char* name;
    std::function<void(const std::string& path, const TempDir& dir)> plant;
};

class Planted : public Unsaved, public ::testing::WithParamInterface<PlantCase> {};

TEST_P(Planted, ReplayPlaysTheSoundSavedHere) {
    Save(Level(1000));
    const std::string path = WaveBld::ScratchFile();
    ::unlink(path.c_str());
    GetParam().plant(path, dir);
    EXPECT_EQ(Played(), Level(1000));
    EXPECT_EQ(Played(), Level(1000)) << "the second replay";
}

void WriteLevel(const std::string& path, std::int16_t level) {
    WriteBytes(path, WaveBld::EncodeWave(std::vector<std::int16_t>(1000, level), 44100));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Planted,
    ::testing::Values(
        PlantCase{"AnotherProgramsSound",
                  [](const std::string& path, const TempDir&) { WriteLevel(path, 2000); }},
        PlantCase{"LinkToAnotherSound",
                  [](const std::string& path, const TempDir& d) {
                      WriteLevel(d / "other.wav", 2000);
                      ASSERT_EQ(::symlink((d / "other.wav").c_str(), path.c_str()), 0);
                  }},
        PlantCase{"Fifo", [](const std::string& path,
                             const TempDir&) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }}),
    TestCommon::ByName());

TEST_F(Unsaved, BeforeAnySaveAPlayIsSilentWhateverLiesAtThePath) {
    WriteLevel(WaveBld::ScratchFile(), 2000);
    EXPECT_EQ(Played(), Samples());
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch file on Windows: every byte written as it is, the file replaced whole, the
// leftovers of ended processes removed, the cache folder in the user's local application
// data, and the program's name.

#include "Cases.h"
#include "Leftovers.h"
#include "SampleRate.h"
#include "ScratchFile.h"
#include "System.h"
#include "Wave.h"
#include "WaveFormat.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TestCommon::PrintTo;

// A copy of this test program, started suspended so it runs nothing: a process that runs
// for as long as the object lives, or, once Ended, an id no running process has (the handle
// held keeps Windows from giving the id to another).
class Suspended {
public:
    Suspended() {
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ok_ = ::CreateProcessW(self, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &info_) != 0;
    }
    ~Suspended() {
        if (ok_) {
            End();
            ::CloseHandle(info_.hThread);
            ::CloseHandle(info_.hProcess);
        }
    }
    Suspended(const Suspended&) = delete;
    Suspended& operator=(const Suspended&) = delete;

    bool Started() const { return ok_; }
    WaveBld::ProcessId Id() const { return info_.dwProcessId; }
    // Ends it and waits until it has ended (10 s at most).
    void End() {
        ::TerminateProcess(info_.hProcess, 0);
        ::WaitForSingleObject(info_.hProcess, 10000);
    }

private:
    PROCESS_INFORMATION info_{};
    bool ok_ = false;
};

// Sounds whose file holds the bytes a text-mode write changes: 0x0A (written as 0x0D 0x0A),
// 0x0D 0x0A (read back as 0x0A) and 0x1A (the end of a text file).
struct BytesCase {
    const char* name;
    std::vector<std::int16_t> samples;
};

const BytesCase kBytesCases[] = {
    {"line_feeds", {0x0A0A, 0x0A0A, 0x000A}},
    {"carriage_return_line_feed", {0x0A0D, 0x0D0A, 0x0A0D}},
    {"end_of_text", {0x1A1A, 0x001A, 0x1A00}},
    {"no_samples", {}},
};

class SavedBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(SavedBytes, AreTheBytesOfTheSound) {
    const TempDir dir;
    const std::string path = dir / "mem.wav";
    WaveBld::SetScratchFile(path);
    WaveBld::Wave().SaveWave(
        std::make_shared<const WaveBld::Clip>(WaveBld::Clip{GetParam().samples}));
    WaveBld::FinishSaving();
    EXPECT_EQ(ReadBytes(path), WaveBld::EncodeWave(GetParam().samples, WaveBld::kSampleRate));
}

INSTANTIATE_TEST_SUITE_P(, SavedBytes, ::testing::ValuesIn(kBytesCases), TestCommon::ByName());

TEST(SavedFile, ReplacesTheOldOneWholeAndLeavesNoTemporary) {
    const TempDir dir;
    const std::string path = dir / "mem.wav";
    WaveBld::SetScratchFile(path);
    const std::vector<std::int16_t> first(1000, 0x0A0A);
    const std::vector<std::int16_t> second{1, 2, 3};
    for (const auto& samples : {first, second}) {
        WaveBld::Wave().SaveWave(std::make_shared<const WaveBld::Clip>(WaveBld::Clip{samples}));
        WaveBld::FinishSaving();
    }
    EXPECT_EQ(ReadBytes(path), WaveBld::EncodeWave(second, WaveBld::kSampleRate));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"mem.wav"});
}

// A leftover save's name, with the id of the process that wrote it.
std::string SaveOf(WaveBld::ProcessId pid) {
    return ".smb.wav." + std::to_string(pid) + ".Ab3xYz";
}

TEST(Leftovers, OnlyEndedProcessesSavesAreRemoved) {
    Suspended ended;
    Suspended running;
    ASSERT_TRUE(ended.Started() && running.Started());
    ended.End();
    const TempDir dir;
    for (const WaveBld::ProcessId pid : {ended.Id(), running.Id(), WaveBld::ThisProcess()}) {
        std::ofstream(dir.path() / SaveOf(pid), std::ios::binary) << "partial";
    }
    // A folder named as an ended process's save stays: only files are removed. The largest
    // id is no process's.
    const std::string folder = SaveOf(WaveBld::LargestProcessId());
    fs::create_directory(dir.path() / folder);

    EXPECT_EQ(WaveBld::RemoveLeftoverSaves(dir / "smb.wav"), 1);
    EXPECT_FALSE(fs::exists(dir.path() / SaveOf(ended.Id())));
    EXPECT_TRUE(fs::exists(dir.path() / SaveOf(running.Id())));
    EXPECT_TRUE(fs::exists(dir.path() / SaveOf(WaveBld::ThisProcess())));
    EXPECT_TRUE(fs::is_directory(dir.path() / folder));
}

// The user's local application data folder, as Windows names it to this process.
std::string LocalAppData() {
    const char* local = std::getenv("LOCALAPPDATA");
    std::string path = local != nullptr ? local : "";
    for (char& c : path) {
        c = c == '\\' ? '/' : c;
    }
    return path;
}

TEST(CacheFolder, IsTheProgramsFolderInTheLocalApplicationData) {
    const std::string program = "holdtone-test-" + std::to_string(WaveBld::ThisProcess());
    const std::string folder = LocalAppData() + "/" + program;
    ASSERT_FALSE(LocalAppData().empty());
    ASSERT_FALSE(fs::exists(folder));
    EXPECT_EQ(WaveBld::CacheScratchPlace(program, "mem.wav"), folder + "/mem.wav");
    EXPECT_TRUE(fs::is_directory(folder));
    // Asked again, the folder made before is used.
    EXPECT_EQ(WaveBld::CacheScratchPlace(program, "mem.wav"), folder + "/mem.wav");
    fs::remove_all(folder);
}

TEST(CacheFolder, AFileInItsPlaceIsNoFolder) {
    const std::string program = "holdtone-test-file-" + std::to_string(WaveBld::ThisProcess());
    const std::string place = LocalAppData() + "/" + program;
    std::ofstream(place, std::ios::binary) << "not a folder";
    EXPECT_EQ(WaveBld::CacheScratchPlace(program, "mem.wav"), "");
    fs::remove(place);
}

TEST(ProgramName, IsTheFileNameWithoutFolderOrExtension) {
    EXPECT_STREQ(WaveBld::ProgramName(), "sound_tests");
}

} // namespace

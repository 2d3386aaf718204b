// SPDX-License-Identifier: GPL-3.0-or-later
// The temporary files of saves cut off before their rename: what a start removes and what
// it leaves.

#include "Cases.h"
#include "Leftovers.h"
#include "OpenDir_posix.h"
#include "Wave.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TestCommon::PrintTo;

namespace fs = std::filesystem;

// The id of a process that has run and ended.
pid_t EndedPid() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

enum class Kind { File, Link, Directory };

struct LeftoverCase {
    const char* name;
    std::string entry; // "{dead}" and "{live}" stand for an ended and a running process's id
    Kind kind;
    bool removed;
};

const LeftoverCase kLeftoverCases[] = {
    {"ended_process_save", ".smb.wav.{dead}.Ab3xYz", Kind::File, true},
    {"running_instance_save", ".smb.wav.{live}.Ab3xYz", Kind::File, false},
    {"unrelated_file", "notes.txt", Kind::File, false},
    {"the_scratch_file", "smb.wav", Kind::File, false},
    {"other_scratch_name", ".mem.wav.{dead}.Ab3xYz", Kind::File, false},
    {"without_pid", ".smb.wav.Ab3xYz", Kind::File, false},
    {"pid_leading_zero", ".smb.wav.0{dead}.Ab3xYz", Kind::File, false},
    {"suffix_too_long", ".smb.wav.{dead}.Ab3xYz7", Kind::File, false},
    {"suffix_too_short", ".smb.wav.{dead}.Ab3xY", Kind::File, false},
    {"suffix_with_sign", ".smb.wav.{dead}.Ab3-Yz", Kind::File, false},
    {"link_named_as_save", ".smb.wav.{dead}.Ab3xYz", Kind::Link, false},
    {"directory_named_as_save", ".smb.wav.{dead}.Ab3xYz", Kind::Directory, false},
};

class Leftover : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(Leftover, StartRemovesOnlyEndedProcessesSaves) {
    const LeftoverCase& c = GetParam();
    TempDir dir;
    TempDir elsewhere; // what a link points to
    std::string name = c.entry;
    for (const auto& [mark, pid] : {std::pair{std::string("{dead}"), EndedPid()},
                                    std::pair{std::string("{live}"), ::getppid()}}) {
        if (const auto at = name.find(mark); at != std::string::npos) {
            name.replace(at, mark.size(), std::to_string(pid));
        }
    }
    const fs::path entry = dir.path() / name;
    const fs::path target = elsewhere.path() / "kept.wav";
    std::ofstream(target) << "kept";
    switch (c.kind) {
    case Kind::File:
        std::ofstream(entry) << "partial";
        break;
    case Kind::Link:
        fs::create_symlink(target, entry);
        break;
    case Kind::Directory:
        fs::create_directory(entry);
        break;
    }

    EXPECT_EQ(WaveBld::RemoveLeftoverSaves(dir / "smb.wav"), c.removed ? 1 : 0);
    EXPECT_EQ(fs::exists(fs::symlink_status(entry)), !c.removed) << name;
    EXPECT_TRUE(fs::exists(target));
}

INSTANTIATE_TEST_SUITE_P(, Leftover, ::testing::ValuesIn(kLeftoverCases), TestCommon::ByName());

// A save names its temporary file by the process, as the start looks for it.
TEST(LeftoverName, SavesNameTheirTemporaryByTheProcess) {
    EXPECT_EQ(WaveBld::TemporaryPrefix("/scratch/smb.wav"),
              "/scratch/.smb.wav." + std::to_string(::getpid()) + ".");
    EXPECT_EQ(WaveBld::TemporaryPrefix("smb.wav"), ".smb.wav." + std::to_string(::getpid()) + ".");
}

// A relative scratch file: its leftovers are in the working directory.
TEST(LeftoverName, RelativeScratchFileLooksInTheWorkingDirectory) {
    TempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const std::string name = ".smb.wav." + std::to_string(EndedPid()) + ".Ab3xYz";
    std::ofstream(name) << "partial";
    EXPECT_EQ(WaveBld::RemoveLeftoverSaves("smb.wav"), 1);
    EXPECT_FALSE(fs::exists(dir.path() / name));
    fs::current_path(before);
}

// A place held open whose directory was renamed away, with another directory planted at its
// old path: the leftovers removed are the opened directory's, through its descriptor.
TEST(LeftoverName, APlaceHeldOpenLooksInTheDirectoryItOpened) {
    TempDir dir;
    const std::string cache = dir / "cache";
    ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
    const int fd = ::open(cache.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const WaveBld::FilePlace place = WaveBld::PlaceInside(fd, cache, "smb.wav");
    ASSERT_EQ(::rename(cache.c_str(), (dir / "moved").c_str()), 0);
    ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
    const std::string name = ".smb.wav." + std::to_string(EndedPid()) + ".Ab3xYz";
    std::ofstream(dir / ("moved/" + name)) << "partial";
    std::ofstream(dir / ("cache/" + name)) << "planted";

    EXPECT_EQ(WaveBld::RemoveLeftoverSaves(place), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "moved" / name));
    EXPECT_TRUE(fs::exists(dir.path() / "cache" / name));
}

} // namespace

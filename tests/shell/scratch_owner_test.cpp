// SPDX-License-Identifier: GPL-3.0-or-later
// A cache directory within other users' reach: a link planted in its place, a directory of
// another user's, a parent renamed under the program. The scratch file goes only where the
// user alone decides, and lands in the directory that was checked.

#include "Cases.h"
#include "ProgramInfo.h"
#include "ScratchFile.h"
#include "Wave.h"
#include "WaveReading.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using TestCommon::PrintTo;

constexpr uid_t kNobody = 65534; // nobody and nogroup, the other user of these tests
constexpr std::int16_t kLevel = 1000;

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(listing);
    }
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno != EINTR) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
    }
    return text;
}

// What a start told and where its scratch file went.
struct Outcome {
    std::string told;
    std::string scratch;
};

// Backtone started from the desktop: its scratch file set up and one sound saved.
std::string StartAndSave() {
    WaveBld::UseScratchFile("backtone", "smb.wav", true);
    auto sound = std::make_shared<WaveBld::Clip>();
    sound->samples.assign(441, kLevel);
    WaveBld::Wave().SaveWave(sound);
    WaveBld::FinishSaving();
    return WaveBld::ScratchFile();
}

Outcome StartHere() {
    testing::internal::CaptureStderr();
    const std::string scratch = StartAndSave();
    return {testing::internal::GetCapturedStderr(), scratch};
}

// The same start in a process of its own (SCRATCH_START) that runs as nobody.
Outcome StartAsNobody() {
    int told[2];
    int scratch[2];
    if (::pipe(told) != 0 || ::pipe(scratch) != 0) {
        return {"no pipe", {}};
    }
    const std::string level = std::to_string(kLevel);
    char* const argv[] = {const_cast<char*>(SCRATCH_START), const_cast<char*>(level.c_str()),
                          nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(told[1], STDERR_FILENO);
        ::dup2(scratch[1], STDOUT_FILENO);
        if (::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
            ::setresuid(kNobody, kNobody, kNobody) == 0) {
            ::execv(argv[0], argv);
        }
        ::_exit(127);
    }
    ::close(told[1]);
    ::close(scratch[1]);
    Outcome outcome{ReadAll(told[0]), ReadAll(scratch[0])};
    ::close(told[0]);
    ::close(scratch[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        outcome.told += "(the start as nobody ended with status " + std::to_string(status) + ")";
    }
    return outcome;
}

// Saves and restores what the starts change: the environment, the working directory and
// the scratch file's place.
class ForeignCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        tmp = QFile::encodeName(tmp_.path()).toStdString();
        // nobody must reach the shared directory and the working directory.
        ASSERT_EQ(::chmod(tmp.c_str(), 0755), 0);
        for (const char* var : {"XDG_CACHE_HOME", "HOME"}) {
            const char* value = std::getenv(var);
            saved_.emplace_back(var, value != nullptr ? std::optional<std::string>(value)
                                                      : std::nullopt);
        }
        char* cwd = ::getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        start_ = cwd;
        std::free(cwd);
        // The shared cache, a sticky directory open to all like /tmp, and the start's own
        // working directory, where a refused cache sends the file.
        shared = tmp + "/shared";
        work = tmp + "/work";
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        ASSERT_EQ(::mkdir(work.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(work.c_str(), 0777), 0);
        setenv("XDG_CACHE_HOME", shared.c_str(), 1);
        ASSERT_EQ(::chdir(work.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(::chdir(start_.c_str()), 0);
        for (const auto& [var, value] : saved_) {
            if (value) {
                setenv(var, value->c_str(), 1);
            } else {
                unsetenv(var);
            }
        }
        WaveBld::SetScratchFallback(nullptr);
        WaveBld::SetScratchFile("smb.wav");
    }

    std::string Fill(std::string text) const {
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{tmp}", tmp},
                                         std::pair<std::string, std::string>{"{cwd}", work}}) {
            for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) {
                text.replace(at, key.size(), value);
            }
        }
        return text;
    }

    // The sound saved by StartAndSave is what path holds.
    static void ExpectTheSound(const std::string& path) {
        std::vector<std::int16_t> kept;
        EXPECT_TRUE(TestCommon::ReadWaveFile(path, kept)) << path;
        EXPECT_EQ(kept, std::vector<std::int16_t>(441, kLevel)) << path;
    }

    std::string tmp;
    std::string shared;
    std::string work;

private:
    QTemporaryDir tmp_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
    std::string start_;
};

// What lies at $XDG_CACHE_HOME/backtone when the trainer starts, and what the start must do.
// Paths: "{tmp}" the case's directory, "{cwd}" the start's working directory.
struct PlantCase {
    const char* name;
    std::function<void(const std::string& tmp)> plant;
    bool needsRoot;        // the plant gives files away to another user
    bool asNobody;         // the start runs as nobody
    std::string used;      // where the scratch file goes
    std::string told;      // the whole of standard error
    std::string watched;   // a directory the start could have changed
    mode_t watchedMode;    // its mode afterwards
    bool writtenInWatched; // the sound lands in watched, and nothing else does
};

class PlantedCache : public ForeignCache, public ::testing::WithParamInterface<PlantCase> {};

TEST_P(PlantedCache, OnlyTheUsersOwnDirectoryTakesTheFile) {
    const PlantCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    ASSERT_NO_FATAL_FAILURE(c.plant(tmp));
    const std::string watched = Fill(c.watched);
    const std::vector<std::string> before = Entries(watched);

    const Outcome outcome = c.asNobody ? StartAsNobody() : StartHere();

    EXPECT_EQ(outcome.told, Fill(c.told));
    const std::string used = Fill(c.used);
    EXPECT_EQ(outcome.scratch, used);
    ExpectTheSound(used.front() == '/' ? used : work + "/" + used);
    EXPECT_EQ(ModeOf(watched), c.watchedMode) << "mode " << std::oct << ModeOf(watched);
    std::vector<std::string> expected = before;
    if (c.writtenInWatched) {
        expected.push_back("smb.wav");
    }
    EXPECT_EQ(Entries(watched), expected);
}

// A directory of path with mode, owned by uid.
void MakeDir(const std::string& path, mode_t mode, uid_t uid = ::geteuid()) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(::chown(path.c_str(), uid, uid == kNobody ? kNobody : ::getegid()), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// A link at $XDG_CACHE_HOME/backtone to target, planted by nobody when the test is root.
void PlantLink(const std::string& tmp, const std::string& target) {
    const std::string link = tmp + "/shared/backtone";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
    }
}

const std::string kLinkRefused = "backtone: cannot use the cache directory {tmp}/shared/backtone "
                                 "(a symbolic link); the scratch file is {cwd}/smb.wav instead\n";
const std::string kOtherUsers =
    "backtone: cannot use the cache directory {tmp}/shared/backtone "
    "(owned by another user); the scratch file is {cwd}/smb.wav instead\n";

const PlantCase kPlantCases[] = {
    {"link_to_the_users_own_directory",
     [](const std::string& tmp) {
         MakeDir(tmp + "/mine", 0755);
         PlantLink(tmp, tmp + "/mine");
     },
     false, false, "smb.wav", kLinkRefused, "{tmp}/mine", 0755, false},
    {"link_to_a_shared_sticky_directory",
     [](const std::string& tmp) {
         MakeDir(tmp + "/public", 01777);
         PlantLink(tmp, tmp + "/public");
     },
     false, false, "smb.wav", kLinkRefused, "{tmp}/public", 01777, false},
    {"directory_of_another_user",
     [](const std::string& tmp) { MakeDir(tmp + "/shared/backtone", 0777, kNobody); }, true, false,
     "smb.wav", kOtherUsers, "{tmp}/shared/backtone", 0777, false},
    // The measured fault: nobody cannot narrow root's directory, but could write in it.
    {"directory_of_another_user_met_by_nobody",
     [](const std::string& tmp) { MakeDir(tmp + "/shared/backtone", 0777, 0); }, true, true,
     "smb.wav", kOtherUsers, "{tmp}/shared/backtone", 0777, false},
    {"own_directory_open_to_others_is_narrowed",
     [](const std::string& tmp) { MakeDir(tmp + "/shared/backtone", 0755); }, false, false,
     "{tmp}/shared/backtone/smb.wav", "", "{tmp}/shared/backtone", 0700, true},
    {"own_directory_met_by_nobody_is_narrowed",
     [](const std::string& tmp) { MakeDir(tmp + "/shared/backtone", 0755, kNobody); }, true, true,
     "{tmp}/shared/backtone/smb.wav", "", "{tmp}/shared/backtone", 0700, true},
};

INSTANTIATE_TEST_SUITE_P(Plants, PlantedCache, ::testing::ValuesIn(kPlantCases),
                         TestCommon::ByName());

// The working directory takes no file, and the cache is a planted link: the fallback
// refuses it as the start does, so the sound stays in memory and the link's target as it was.
TEST_F(ForeignCache, FallbackRefusesAPlantedLink) {
    ASSERT_NO_FATAL_FAILURE(MakeDir(tmp + "/mine", 0755));
    ASSERT_NO_FATAL_FAILURE(PlantLink(tmp, tmp + "/mine"));
    ASSERT_EQ(::chdir("/proc"), 0);
    testing::internal::CaptureStderr();
    WaveBld::UseScratchFile("backtone", "smb.wav", false);
    auto sound = std::make_shared<WaveBld::Clip>();
    sound->samples.assign(441, kLevel);
    WaveBld::Wave().SaveWave(sound);
    WaveBld::FinishSaving();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(WaveBld::ScratchFile(), "smb.wav");
    EXPECT_EQ(ModeOf(tmp + "/mine"), 0755u);
    EXPECT_EQ(Entries(tmp + "/mine"), std::vector<std::string>{});
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("the sound is kept in memory"), std::string::npos) << told;
    EXPECT_EQ(WaveBld::CacheScratchPlace("backtone", "smb.wav"), "");
}

// The cache's parent renamed away after the start, and a new directory planted at the old
// path: the sound goes on landing in the directory that was checked.
TEST_F(ForeignCache, WritesStayInTheDirectoryOpenedAtTheStart) {
    const std::string xdg = tmp + "/xdg";
    setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
    const Outcome first = StartHere();
    ASSERT_EQ(first.scratch, xdg + "/backtone/smb.wav");
    ASSERT_EQ(::rename(xdg.c_str(), (tmp + "/moved").c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(MakeDir(xdg, 0755));
    ASSERT_NO_FATAL_FAILURE(MakeDir(xdg + "/backtone", 0700));

    auto sound = std::make_shared<WaveBld::Clip>();
    sound->samples.assign(441, 2000);
    WaveBld::Wave().SaveWave(sound);
    WaveBld::FinishSaving();

    EXPECT_EQ(Entries(xdg + "/backtone"), std::vector<std::string>{});
    std::vector<std::int16_t> kept;
    EXPECT_TRUE(TestCommon::ReadWaveFile(tmp + "/moved/backtone/smb.wav", kept));
    EXPECT_EQ(kept, sound->samples);
    EXPECT_EQ(Entries(tmp + "/moved/backtone"), std::vector<std::string>{"smb.wav"});
}

} // namespace

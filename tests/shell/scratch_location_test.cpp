// SPDX-License-Identifier: GPL-3.0-or-later
// Where each start of a trainer puts its scratch file: the working directory from a
// terminal, the per-user cache directory when its desktop entry starts it or the working
// directory takes no file, and what the user is told when that directory cannot be had.

#include "Cases.h"
#include "Playback.h"
#include "Program.h"
#include "ProgramInfo.h"
#include "ScratchFile.h"
#include "Wave.h"
#include "WaveFormat.h"
#include "WaveReading.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using TestCommon::PrintTo;

// Paths are file-system bytes. "{tmp}" stands for the case's temporary directory, "{cwd}"
// for the working directory.
struct Case {
    const char* name;
    // Picks whose ProgramInfo the case uses: HoldtoneInfo when true, BacktoneInfo when false. The
    // name and file in expected and told must match it.
    bool holdtone;
    // The whole command line, program name first. The case flag_as_program_name_is_no_flag relies
    // on this: "--desktop" in first place must not count as the flag.
    QStringList arguments;
    // An empty string is a different case from nullopt: Set then leaves the variable defined but
    // empty.
    std::optional<std::string> xdgCacheHome; // nullopt: unset
    std::optional<std::string> home;         // nullopt: unset
    // A bare file name means the working directory; a cache place is a full path.
    std::string expected;
    bool privateDir;          // the scratch file's directory exists with mode 0700
    // Compared exactly, so "" demands that nothing at all is printed.
    std::string told;         // the whole of standard error
    std::string notMade = {}; // a directory that must not exist afterwards
};

// Puts the real paths in for the placeholders. Only "{cwd}/" with its slash is a key; a "{cwd}"
// without one would stay as it is.
std::string Fill(std::string text, const std::string& tmp) {
    const auto put = [&text](const std::string& key, const std::string& value) {
        // Each search starts again from the beginning of the text, so a value that contained its
        // own key would never let the loop end.
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) {
            text.replace(at, key.size(), value);
        }
    };
    // Taking the "x" off leaves the directory with its slash, which the key "{cwd}/" replaces in
    // one piece. With /build as working directory, "{cwd}/mem.wav" becomes "/build/mem.wav"; at
    // the root it becomes "/mem.wav", not "//mem.wav".
    std::string cwd = WaveBld::FullPath("x");
    cwd.pop_back(); // ends with its slash
    put("{tmp}", tmp);
    put("{cwd}/", cwd);
    return text;
}

// Gives each case a temporary directory of its own and puts the two environment variables back
// afterwards, since they belong to the whole test process and would otherwise leak into later
// tests.
class ScratchPathTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        for (const char* var : {"XDG_CACHE_HOME", "HOME"}) {
            if (const char* value = std::getenv(var)) {
                // The value is copied because the pointer from getenv may not outlive the setenv
                // calls that follow.
                saved_.emplace_back(var, std::string(value));
            } else {
                // Remembered as unset, so that TearDown removes the variable instead of leaving it
                // empty.
                saved_.emplace_back(var, std::nullopt);
            }
        }
    }
    void TearDown() override {
        // QTemporaryDir removes only the names it can decode; the cases make others too.
        std::error_code ignored;
        // The error_code overload reports a failure instead of throwing, so the variables below
        // are restored even when something cannot be removed.
        std::filesystem::remove_all(QFile::encodeName(tmp_.path()).toStdString(), ignored);
        for (const auto& [var, value] : saved_) {
            if (value) {
                setenv(var, value->c_str(), 1);
            } else {
                unsetenv(var);
            }
        }
    }
    static void Set(const char* var, const std::optional<std::string>& value,
                    const std::string& tmp) {
        if (value) {
            setenv(var, Fill(*value, tmp).c_str(), 1);
        } else {
            unsetenv(var);
        }
    }
    QTemporaryDir tmp_;
    // The names are string literals from SetUp, so keeping bare pointers to them is enough.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Follows symbolic links; a path that cannot be examined counts as no directory.
bool IsDir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Lays out the directories the cases name, sets the environment, and only then asks for the
// scratch place, so that the lookup meets both. "{tmp}/gone" and "{tmp}/xdg" are not made here:
// the first must stay missing, the second is for the start to create.
TEST_P(ScratchPathTest, PicksTheDirectoryForHowTheProgramWasStarted) {
    const Case& c = GetParam();
    const std::string tmp = QFile::encodeName(tmp_.path()).toStdString();
    // A plain file where a directory would have to be created.
    QFile blocker(tmp_.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Homes, one named in bytes that are not UTF-8.
    for (const std::string home : {"/home", "/h\xff\xfe", "/open"}) {
        // Made with mkdir on raw bytes, since a QString need not carry a name that is not UTF-8
        // through unchanged.
        ASSERT_EQ(::mkdir((tmp + home).c_str(), 0700), 0);
    }
    // A cache directory someone left open to others.
    ASSERT_TRUE(QDir().mkpath(tmp_.path() + "/open/.cache/backtone"));
    // Set explicitly because the umask decides the mode mkpath leaves. The case with this home
    // then has to end at 0700.
    ASSERT_EQ(::chmod((tmp + "/open/.cache/backtone").c_str(), 0755), 0);
    // With no HOME, an empty prefix before "/.cache" would name a directory at the root. The state
    // before is kept because the machine may already have one.
    const bool rootCacheBefore = IsDir("/.cache");

    Set("XDG_CACHE_HOME", c.xdgCacheHome, tmp);
    Set("HOME", c.home, tmp);
    const Shell::ProgramInfo& info = c.holdtone ? Shell::HoldtoneInfo() : Shell::BacktoneInfo();
    testing::internal::CaptureStderr();
    // Held as bytes, so the names that are not UTF-8 can be compared exactly.
    const QByteArray path = QByteArray::fromStdString(
        WaveBld::ScratchPlace(info.name.toStdString(), info.scratchFile.toStdString(),
                              Shell::StartedFromDesktop(c.arguments)));
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_EQ(path.toStdString(), Fill(c.expected, tmp));
    EXPECT_EQ(told, Fill(c.told, tmp));
    if (c.privateDir) {
        // Cuts "{tmp}/xdg/holdtone/mem.wav" to "{tmp}/xdg/holdtone". This needs a slash in the
        // path, so privateDir must stay false for cases that expect a bare name.
        const std::string dir = path.left(path.lastIndexOf('/')).toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(dir.c_str(), &st), 0) << dir;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    if (!c.notMade.empty()) {
        EXPECT_FALSE(IsDir(Fill(c.notMade, tmp))) << Fill(c.notMade, tmp);
    }
    EXPECT_EQ(IsDir("/.cache"), rootCacheBefore) << "a cache directory at the root";
}

// The desktop cases follow one order: an absolute XDG_CACHE_HOME, else HOME with "/.cache", then
// the program's name and file. Thus "relative/cache" with home "{tmp}/home" gives
// "{tmp}/home/.cache/holdtone/mem.wav". An absolute XDG_CACHE_HOME that cannot be used does not
// lead on to HOME: desktop_xdg_is_a_file_says_so has a good home, yet expects the working
// directory and a message.
const Case kCases[] = {
    {"terminal_holdtone", true, {"holdtone"}, "{tmp}/xdg", "{tmp}/home", "mem.wav", false, ""},
    {"terminal_backtone_with_other_arguments",
     false,
     {"backtone", "-x", "desktop"},
     "{tmp}/xdg",
     "{tmp}/home",
     "smb.wav",
     false,
     ""},
    {"flag_as_program_name_is_no_flag",
     true,
     {"--desktop"},
     "{tmp}/xdg",
     "{tmp}/home",
     "mem.wav",
     false,
     ""},
    {"desktop_holdtone_in_xdg_cache",
     true,
     {"holdtone", "--desktop"},
     "{tmp}/xdg",
     "{tmp}/home",
     "{tmp}/xdg/holdtone/mem.wav",
     true,
     ""},
    {"desktop_backtone_flag_after_others",
     false,
     {"backtone", "-style", "fusion", "--desktop"},
     "{tmp}/xdg",
     "{tmp}/home",
     "{tmp}/xdg/backtone/smb.wav",
     true,
     ""},
    {"desktop_xdg_cache_not_utf8_used_as_named",
     false,
     {"backtone", "--desktop"},
     "{tmp}/x/\xff\xfe-cache",
     "{tmp}/home",
     "{tmp}/x/\xff\xfe-cache/backtone/smb.wav",
     true,
     ""},
    {"desktop_unset_xdg_falls_back_to_home_cache",
     false,
     {"backtone", "--desktop"},
     std::nullopt,
     "{tmp}/home",
     "{tmp}/home/.cache/backtone/smb.wav",
     true,
     ""},
    {"desktop_home_not_utf8",
     true,
     {"holdtone", "--desktop"},
     std::nullopt,
     "{tmp}/h\xff\xfe",
     "{tmp}/h\xff\xfe/.cache/holdtone/mem.wav",
     true,
     ""},
    {"desktop_empty_xdg_falls_back_to_home_cache",
     true,
     {"holdtone", "--desktop"},
     "",
     "{tmp}/home",
     "{tmp}/home/.cache/holdtone/mem.wav",
     true,
     ""},
    {"desktop_relative_xdg_is_ignored",
     true,
     {"holdtone", "--desktop"},
     "relative/cache",
     "{tmp}/home",
     "{tmp}/home/.cache/holdtone/mem.wav",
     true,
     ""},
    {"desktop_existing_open_dir_is_made_private",
     false,
     {"backtone", "--desktop"},
     std::nullopt,
     "{tmp}/open",
     "{tmp}/open/.cache/backtone/smb.wav",
     true,
     ""},
    {"desktop_cache_not_creatable_says_so",
     true,
     {"holdtone", "--desktop"},
     "{tmp}/file/cache",
     "{tmp}/file",
     "mem.wav",
     false,
     "holdtone: cannot make the cache directory {tmp}/file/cache/holdtone (Not a directory); "
     "the scratch file is {cwd}/mem.wav instead\n"},
    {"desktop_xdg_is_a_file_says_so",
     false,
     {"backtone", "--desktop"},
     "{tmp}/file",
     "{tmp}/home",
     "smb.wav",
     false,
     "backtone: cannot make the cache directory {tmp}/file/backtone (Not a directory); "
     "the scratch file is {cwd}/smb.wav instead\n"},
    {"desktop_no_home_makes_nothing_and_says_so",
     false,
     {"backtone", "--desktop"},
     std::nullopt,
     std::nullopt,
     "smb.wav",
     false,
     "backtone: no cache directory (HOME is not set to an absolute path); the scratch file is "
     "{cwd}/smb.wav instead\n"},
    {"desktop_missing_home_is_not_made",
     true,
     {"holdtone", "--desktop"},
     std::nullopt,
     "{tmp}/gone",
     "mem.wav",
     false,
     "holdtone: cannot make the cache directory {tmp}/gone/.cache/holdtone (No such file or "
     "directory); the scratch file is {cwd}/mem.wav instead\n",
     "{tmp}/gone"},
};

INSTANTIATE_TEST_SUITE_P(Starts, ScratchPathTest, ::testing::ValuesIn(kCases),
                         TestCommon::ByName());

TEST(Program, PrepareApplicationSetsScratchFile) {
    Shell::PrepareApplication(*qApp, Shell::HoldtoneInfo());
    ASSERT_EQ(WaveBld::ScratchFile(), std::string("mem.wav"));
    ASSERT_EQ(QApplication::applicationName(), QString("holdtone"));
    ASSERT_TRUE(!QApplication::windowIcon().isNull());
}

// Started in a directory that takes no file (here /proc): the sound goes to the per-user
// cache directory.
TEST(Program, UnwritableWorkingDirectoryFallsBackToTheCache) {
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    // Set before PrepareApplication and the save, so that whichever looks for the cache finds this
    // one.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    // The directory to return to, not the HOME variable.
    const QString home = QDir::currentPath();
    // /proc refuses new files even to root, whom a directory with its write permission removed
    // would not stop.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/proc")));
    Shell::PrepareApplication(*qApp, Shell::BacktoneInfo());
    auto sound = std::make_shared<WaveBld::Clip>();
    sound->samples.assign(441, 1000);
    WaveBld::Wave().SaveWave(sound);
    // Waits for the save before the working directory and the variable change back, so that it
    // runs under the conditions set above.
    WaveBld::FinishSaving();
    QDir::setCurrent(home);
    qunsetenv("XDG_CACHE_HOME");
    const QString expected = cache.filePath(QStringLiteral("backtone/smb.wav"));
    // The reported place must have moved too, from the bare name to the full path in the cache.
    EXPECT_EQ(QString::fromStdString(WaveBld::ScratchFile()), expected);
    std::vector<std::int16_t> kept;
    EXPECT_TRUE(TestCommon::ReadWaveFile(expected.toStdString(), kept));
    EXPECT_EQ(kept, sound->samples);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/smb.wav")));
}

} // namespace

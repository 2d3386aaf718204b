// SPDX-License-Identifier: GPL-3.0-or-later
// Where each start of a trainer puts its scratch file: the working directory from a
// terminal, the per-user cache directory when its desktop entry starts it.

#include "Cases.h"
#include "ProgramInfo.h"
#include "ScratchLocation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// One start of a trainer: its command line, the two environment variables that matter, and the
// path that must result. A relative expected path such as "mem.wav" stands for the working
// directory.
struct Case {
    const char* name;
    bool holdtone;
    QStringList arguments;
    // No value unsets the variable, while "" sets it to an empty string; the table covers both.
    std::optional<QString> xdgCacheHome; // "{tmp}" stands for the case's temporary directory
    QString home;
    QString expected;
    bool privateDir; // the scratch file's directory exists with mode 0700
};

// Takes its own copy of text because QString::replace edits in place. Text without the marker,
// such as "relative/cache", comes back unchanged.
QString Fill(QString text, const QString& tmp) {
    return text.replace(QStringLiteral("{tmp}"), tmp);
}

// The cases change the environment of the whole test process, so the fixture records both
// variables first and puts them back afterwards.
class ScratchPathTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        for (const char* var : {"XDG_CACHE_HOME", "HOME"}) {
            if (const char* value = std::getenv(var)) {
                // Copied into a string because a later setenv or unsetenv may invalidate the
                // pointer getenv returned.
                saved_.emplace_back(var, std::string(value));
            } else {
                saved_.emplace_back(var, std::nullopt);
            }
        }
    }
    // Runs after a failed assertion too, so a failing case does not pass its environment on to the
    // next one.
    void TearDown() override {
        for (const auto& [var, value] : saved_) {
            if (value) {
                setenv(var, value->c_str(), 1);
            } else {
                // A variable that was absent is removed again; setting it to "" would be a
                // different state.
                unsetenv(var);
            }
        }
    }
    QTemporaryDir tmp_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_P(ScratchPathTest, PicksTheDirectoryForHowTheProgramWasStarted) {
    const Case& c = GetParam();
    const QString tmp = tmp_.path();
    // A plain file where a directory would have to be created.
    QFile blocker(tmp + "/file");
    // With a plain file at {tmp}/file, creating {tmp}/file/cache fails even for root, which
    // permission bits alone would not ensure.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A cache directory someone left open to others.
    ASSERT_TRUE(QDir().mkpath(tmp + "/open/.cache/backtone"));
    // This is mode 0705, so the private directory check below passes for this case only if
    // ScratchPath tightens an existing directory.
    QFile::setPermissions(tmp + "/open/.cache/backtone", QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ReadOther |
                                                             QFile::ExeOther);

    if (c.xdgCacheHome) {
        setenv("XDG_CACHE_HOME", Fill(*c.xdgCacheHome, tmp).toUtf8().constData(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
    setenv("HOME", Fill(c.home, tmp).toUtf8().constData(), 1);

    const Shell::ProgramInfo& info = c.holdtone ? Shell::HoldtoneInfo() : Shell::BacktoneInfo();
    // Must come after the environment is set and the directories are prepared, since the result is
    // checked against both.
    const QString path = Shell::ScratchPath(info, c.arguments);
    EXPECT_EQ(path.toStdString(), Fill(c.expected, tmp).toStdString());

    if (c.privateDir) {
        const QFileInfo dir(QFileInfo(path).absolutePath());
        EXPECT_TRUE(dir.isDir());
        // Only group and other bits are masked: Qt also reports separate bits for the current
        // user, so comparing the whole value with 0700 would not work.
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(dir.permissions() & others, QFile::Permissions{});
        EXPECT_TRUE(dir.permissions().testFlag(QFile::WriteOwner));
    }
}

// Arguments include the program name at index 0, so {"--desktop"} alone counts as a terminal start
// and expects "mem.wav", while {"holdtone", "--desktop"} expects the cache directory.
const Case kCases[] = {
    {"terminal_holdtone", true, {"holdtone"}, "{tmp}/xdg", "{tmp}/home", "mem.wav", false},
    {"terminal_backtone_with_other_arguments",
     false,
     {"backtone", "-x", "desktop"},
     "{tmp}/xdg",
     "{tmp}/home",
     "smb.wav",
     false},
    {"flag_as_program_name_is_no_flag",
     true,
     {"--desktop"},
     "{tmp}/xdg",
     "{tmp}/home",
     "mem.wav",
     false},
    {"desktop_holdtone_in_xdg_cache",
     true,
     {"holdtone", "--desktop"},
     "{tmp}/xdg",
     "{tmp}/home",
     "{tmp}/xdg/holdtone/mem.wav",
     true},
    {"desktop_backtone_flag_after_others",
     false,
     {"backtone", "-style", "fusion", "--desktop"},
     "{tmp}/xdg",
     "{tmp}/home",
     "{tmp}/xdg/backtone/smb.wav",
     true},
    {"desktop_unset_xdg_falls_back_to_home_cache",
     false,
     {"backtone", "--desktop"},
     std::nullopt,
     "{tmp}/home",
     "{tmp}/home/.cache/backtone/smb.wav",
     true},
    {"desktop_empty_xdg_falls_back_to_home_cache",
     true,
     {"holdtone", "--desktop"},
     "",
     "{tmp}/home",
     "{tmp}/home/.cache/holdtone/mem.wav",
     true},
    {"desktop_relative_xdg_is_ignored",
     true,
     {"holdtone", "--desktop"},
     "relative/cache",
     "{tmp}/home",
     "{tmp}/home/.cache/holdtone/mem.wav",
     true},
    {"desktop_existing_open_dir_is_made_private",
     false,
     {"backtone", "--desktop"},
     std::nullopt,
     "{tmp}/open",
     "{tmp}/open/.cache/backtone/smb.wav",
     true},
    {"desktop_cache_not_creatable_keeps_working_directory",
     true,
     {"holdtone", "--desktop"},
     "{tmp}/file/cache",
     "{tmp}/file",
     "mem.wav",
     false},
};

// Each row runs as its own test with a new fixture and temporary directory, so directories made
// for one row are not seen by another.
INSTANTIATE_TEST_SUITE_P(Starts, ScratchPathTest, ::testing::ValuesIn(kCases),
                         TestCommon::ByName());

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// What a restart starts when the program's own file was kept or replaced by an upgrade
// since the program started.

#include "Cases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

using TestCommon::PrintTo;

struct ProgramFileCase {
    const char* name;
    const char* action; // what the probe does to its own file
    bool relative;      // started by a path relative to its directory ("./probe")
    bool expectStarted; // a restart starts the path it was started by, else the file it runs
};

const ProgramFileCase kProgramFileCases[] = {
    {"Kept", "kept", false, false},
    {"ReplacedInPlace", "replaced", false, true},
    {"ReplacedStartedByARelativePath", "replaced", true, true},
};

class ProgramFile : public ::testing::TestWithParam<ProgramFileCase> {};

INSTANTIATE_TEST_SUITE_P(, ProgramFile, ::testing::ValuesIn(kProgramFileCases),
                         TestCommon::ByName());

// Runs the probe in dir as started (a path), doing action; its output and exit status.
std::pair<std::string, int> RunProbe(const QString& dir, const std::string& started,
                                     const char* action) {
    const std::string command = "cd '" + dir.toStdString() + "' && exec " + started + " " + action;
    FILE* out = ::popen(command.c_str(), "r");
    std::string text;
    char buffer[256];
    while (out != nullptr && std::fgets(buffer, sizeof buffer, out) != nullptr) {
        text += buffer;
    }
    const int status = out != nullptr ? ::pclose(out) : -1;
    return {text, status};
}

TEST_P(ProgramFile, IsWhatARestartCanStart) {
    const ProgramFileCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString probe = dir.filePath(QStringLiteral("probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_FILE_PROBE), probe));
    ASSERT_EQ(::chmod(QFile::encodeName(probe).constData(), 0755), 0);
    const std::string canonical = QDir(dir.path()).canonicalPath().toStdString() + "/probe";
    const std::string started = c.relative ? std::string("./probe") : probe.toStdString();
    const auto [file, status] = RunProbe(dir.path(), started, c.action);
    ASSERT_EQ(status, 0) << file;
    EXPECT_EQ(file, c.expectStarted ? started : canonical);
    // Whatever it names, relative to the directory the program was started in, is a program.
    const std::string inDir = file.front() == '/' ? file : dir.path().toStdString() + "/" + file;
    struct stat st {};
    EXPECT_EQ(::stat(inDir.c_str(), &st), 0) << file;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << file;
}

} // namespace

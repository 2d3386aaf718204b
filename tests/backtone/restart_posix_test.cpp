// SPDX-License-Identifier: GPL-3.0-or-later
// The restart out of listen mode, of a program whose file name and arguments are any bytes,
// as POSIX file names and arguments are.

#include "Harness.h"

#include "Program.h"

#include <QFile>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace BacktoneTest {
namespace {

// A program file in a directory whose name is not UTF-8, started with arguments that are
// not either: the restart hands both over byte for byte.
TEST_F(Window, ARestartStartsTheProgramFileByItsOwnBytes) {
    const QByteArray bin = QFile::encodeName(dir.path()) + "/\xff\xfe-bin";
    ASSERT_EQ(::mkdir(bin.constData(), 0700), 0);
    const QByteArray program = bin + "/backtone";
    const QByteArray report = bin + "/started";
    {
        std::ofstream script(program.toStdString());
        script << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \""
               << report.toStdString() << "\"\n";
    }
    ASSERT_EQ(::chmod(program.constData(), 0700), 0);
    char name[] = "backtone";
    char desktop[] = "--desktop";
    char odd[] = "\xe9t\xe9";
    char* argv[] = {name, desktop, odd};
    Shell::KeepLaunchArguments(3, argv);
    ClickRadio(form->rbListen);
    form->restartProgram = [this, program] { form->RestartProcess(program); };
    testing::internal::CaptureStderr();
    ClickRadio(form->rbTest);
    const std::string told = testing::internal::GetCapturedStderr();
    Shell::KeepLaunchArguments(0, nullptr);
    EXPECT_EQ(told, "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::access(report.constData(), F_OK) == 0; }, 10000))
        << "the program in " << bin.toStdString() << " was not started";
    std::ifstream started(report.toStdString());
    const std::string lines((std::istreambuf_iterator<char>(started)), {});
    EXPECT_EQ(lines, program.toStdString() + "\n--desktop\n\xe9t\xe9\n");
    // QTemporaryDir removes only the names it can decode.
    std::filesystem::remove_all(bin.toStdString());
}

} // namespace
} // namespace BacktoneTest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "Playback.h"
#include "ScratchFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Shell {

namespace {

QByteArrayList& KeptArguments() {
    static QByteArrayList kept;
    return kept;
}

// Reports err through the pipe and ends the forked child without touching anything the
// parent owns (no exit handlers, no stdio). Async-signal-safe only: another thread of the
// parent may have held a lock when it forked.
[[noreturn]] void FailChild(int report, int err) {
    [[maybe_unused]] const ssize_t written = ::write(report, &err, sizeof err);
    ::_exit(127);
}

} // namespace

bool StartedFromDesktop(const QStringList& arguments) {
    return arguments.mid(1).contains(kDesktopFlag);
}

void PrepareApplication(QApplication& app, const ProgramInfo& info) {
    QApplication::setApplicationName(info.name);
    QGuiApplication::setDesktopFileName(info.name);
    app.setWindowIcon(ProgramIcon(info));
    WaveBld::UseScratchFile(info.name.toStdString(), info.scratchFile.toStdString(),
                            StartedFromDesktop(app.arguments()));
    WaveBld::ConnectPlayer();
}

void KeepLaunchArguments(int argc, char** argv) {
    QByteArrayList& kept = KeptArguments();
    kept.clear();
    for (int i = 0; i < argc; ++i) {
        kept << QByteArray(argv[i]);
    }
}

QByteArrayList LaunchArguments() {
    if (!KeptArguments().isEmpty()) {
        return KeptArguments();
    }
    QByteArrayList arguments;
    for (const QString& argument : QCoreApplication::arguments()) {
        arguments << QFile::encodeName(argument);
    }
    return arguments;
}

QByteArray ProgramFile() {
    // The kernel's own record of the file this process runs; Qt's applicationFilePath
    // passes it through UTF-8 and loses any other byte.
    QByteArray path(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) {
            return LaunchArguments().value(0);
        }
        if (n < path.size()) {
            path.truncate(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

QString StartDetached(const QByteArray& program, const QByteArrayList& arguments) {
    // Everything the children need is made before fork: after it, only async-signal-safe
    // calls.
    QByteArrayList strings{program};
    strings << arguments;
    std::vector<char*> argv;
    for (QByteArray& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    // Fork twice, so the new process is no child of this one: nothing has to wait for it.
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        const pid_t child = ::fork();
        if (child == 0) {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execv(argv[0], argv.data());
            FailChild(report[1], errno);
        }
        if (child < 0) {
            FailChild(report[1], errno);
        }
        ::_exit(0);
    }
    const int forkError = errno;
    ::close(report[1]);
    if (middle < 0) {
        ::close(report[0]);
        return QString::fromLocal8Bit(std::strerror(forkError));
    }
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Empty once the new process runs the program: the pipe closes on exec.
    int err = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof err)) {
        return QString::fromLocal8Bit(std::strerror(err));
    }
    return QString();
}

} // namespace Shell

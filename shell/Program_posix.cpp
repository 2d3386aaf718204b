// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Shell {

namespace {

// Reports err through the pipe and ends the forked child without touching anything the
// parent owns (no exit handlers, no stdio). Async-signal-safe only: another thread of the
// parent may have held a lock when it forked.
[[noreturn]] void FailChild(int report, int err) {
    [[maybe_unused]] const ssize_t written = ::write(report, &err, sizeof err);
    ::_exit(127);
}

// The target of link, byte for byte; "" when it cannot be read.
QByteArray ReadLink(const char* link) {
    QByteArray path(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link, path.data(), path.size());
        if (n < 0) {
            return {};
        }
        if (n < path.size()) {
            path.truncate(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool SameFile(const char* a, const char* b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool IsProgram(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && ::access(path, X_OK) == 0;
}

} // namespace

QByteArray ProgramFile() {
    // The kernel's own record of the file this process runs; Qt's applicationFilePath
    // passes it through UTF-8 and loses any other byte.
    const QByteArray running = ReadLink("/proc/self/exe");
    if (!running.isEmpty() && SameFile(running.constData(), "/proc/self/exe")) {
        return running;
    }
    // The file this process runs has been replaced or removed since it started (a package
    // upgraded in place: "/usr/bin/backtone (deleted)"); the path it was started by, as the
    // launcher handed it to the kernel, holds the program now installed there.
    const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    for (const QByteArray& path : {QByteArray(started), LaunchArguments().value(0)}) {
        if (path.contains('/') && IsProgram(path.constData())) {
            return path;
        }
    }
    return running.isEmpty() ? LaunchArguments().value(0) : running;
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

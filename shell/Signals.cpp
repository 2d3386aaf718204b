// SPDX-License-Identifier: GPL-3.0-or-later
#include "Signals.h"

#include "ScratchFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace Shell {

namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written only by the handler (and reset by a new CloseOnSignals): the first signal
// received, 0 while none came.
volatile std::sig_atomic_t received = 0;
// The self-pipe: the handler writes a byte, the event loop reads it.
int pipeRead = -1;
int pipeWrite = -1;

void EndNow(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

// Async-signal-safe only.
void OnSignal(int signal) {
    const int savedErrno = errno;
    if (received != 0) {
        // Asked before and still running: a hung close or a save that does not finish.
        WaveBld::RemoveSaveInFlight();
        EndNow(signal);
        return;
    }
    received = signal;
    const char byte = 1;
    // Non-blocking: a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
    errno = savedErrno;
}

} // namespace

CloseOnSignals::CloseOnSignals() {
    static_assert(std::size(kCloseSignals) == std::tuple_size_v<decltype(before_)>);
    received = 0;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("cannot watch for SIGTERM, SIGINT and SIGHUP");
        return;
    }
    pipeRead = ends[0];
    pipeWrite = ends[1];
    notifier_ = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CloseOnSignals::Close);
    for (std::size_t i = 0; i < std::size(kCloseSignals); ++i) {
        ::sigaction(kCloseSignals[i], nullptr, &before_[i]);
        if (before_[i].sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction handler {};
        handler.sa_handler = OnSignal;
        sigemptyset(&handler.sa_mask);
        // A write or wait that the signal breaks goes on, as it would without the signal.
        handler.sa_flags = SA_RESTART;
        ::sigaction(kCloseSignals[i], &handler, nullptr);
    }
}

CloseOnSignals::~CloseOnSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    // No event loop reads the pipe any more: a signal from here on takes its default action
    // (or stays ignored), which is how the program ends anyway.
    for (std::size_t i = 0; i < std::size(kCloseSignals); ++i) {
        ::sigaction(kCloseSignals[i], &before_[i], nullptr);
    }
    delete notifier_;
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

void CloseOnSignals::Close() {
    char bytes[16];
    while (::read(pipeRead, bytes, sizeof bytes) > 0) {
    }
    // What the window manager's close button does, for every window (an open About dialog
    // included); exit then leaves every event loop, nested ones too.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void EndBySignalReceived() {
    if (received == 0) {
        return;
    }
    std::fflush(nullptr);
    EndNow(received);
}

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Signals.h"

#include "ScratchFile.h"
#include "System.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace Shell {

namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written only by the handler (and reset by a new CloseOnSignals): the first signal
// received, 0 while none came.
volatile std::sig_atomic_t received = 0;
// The kernel's timer of the close deadline, made once per process before any signal can
// arm it, and kept to the end: it must outlive the object that armed it.
timer_t deadlineTimer{};
bool deadlineTimerMade = false;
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

// The signal's name as the line about it says it.
const char* Name(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    }
    return "the signal";
}

// Async-signal-safe only.
void Say(const char* text) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

// Async-signal-safe only.
void SayNumber(unsigned n) {
    char digits[16];
    char* first = std::end(digits);
    *--first = '\0';
    do {
        *--first = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    Say(first);
}

// The close deadline is up. Async-signal-safe only: runs on whichever thread the kernel
// picks, while the others may be stuck anywhere.
void OnDeadline(int) {
    const int signal = received != 0 ? received : SIGTERM;
    Say(WaveBld::ProgramName());
    Say(": not closed ");
    SayNumber(kCloseDeadline_ms);
    Say(" ms after ");
    Say(Name(signal));
    Say("; ended at once\n");
    WaveBld::RemoveSaveInFlight();
    EndNow(signal);
}

// Ends the process by the first signal kCloseDeadline_ms from now, unless it ends first.
// The timer is the kernel's own (no thread needed) and stays set to the end; its signal is
// caught before it is set, so the process never ends by SIGALRM. Async-signal-safe only
// (sigaction, timer_settime and alarm are).
void ArmCloseDeadline() {
    struct sigaction handler {};
    handler.sa_handler = OnDeadline;
    sigfillset(&handler.sa_mask);
    ::sigaction(SIGALRM, &handler, nullptr);
    if (!deadlineTimerMade) {
        ::alarm(1); // no timer of its own: the coarser alarm, a second from now
        return;
    }
    itimerspec when{};
    when.it_value.tv_sec = kCloseDeadline_ms / 1000;
    when.it_value.tv_nsec = static_cast<long>(kCloseDeadline_ms % 1000) * 1'000'000;
    ::timer_settime(deadlineTimer, 0, &when, nullptr);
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
    ArmCloseDeadline();
    const char byte = 1;
    // Non-blocking: a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
    errno = savedErrno;
}

} // namespace

// The self-pipe's reader on the event loop, and the three signals' handlers as they were.
struct CloseOnSignals::Watch {
    QSocketNotifier* notifier = nullptr;
    std::array<struct sigaction, std::size(kCloseSignals)> before{};
};

CloseOnSignals::CloseOnSignals() {
    received = 0;
    if (!deadlineTimerMade) {
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGALRM;
        deadlineTimerMade = ::timer_create(CLOCK_MONOTONIC, &event, &deadlineTimer) == 0;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("cannot watch for SIGTERM, SIGINT and SIGHUP");
        return;
    }
    pipeRead = ends[0];
    pipeWrite = ends[1];
    watch_ = std::make_unique<Watch>();
    watch_->notifier = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
    connect(watch_->notifier, &QSocketNotifier::activated, this, [] {
        char bytes[16];
        while (::read(pipeRead, bytes, sizeof bytes) > 0) {
        }
        CloseEveryWindow();
    });
    for (std::size_t i = 0; i < std::size(kCloseSignals); ++i) {
        ::sigaction(kCloseSignals[i], nullptr, &watch_->before[i]);
        if (watch_->before[i].sa_handler == SIG_IGN) {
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
    if (watch_ == nullptr) {
        return;
    }
    // No event loop reads the pipe any more: a signal from here on takes its default action
    // (or stays ignored), which is how the program ends anyway.
    for (std::size_t i = 0; i < std::size(kCloseSignals); ++i) {
        ::sigaction(kCloseSignals[i], &watch_->before[i], nullptr);
    }
    delete watch_->notifier;
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

void EndBySignalReceived() {
    if (received == 0) {
        return;
    }
    std::fflush(nullptr);
    EndNow(received);
}

} // namespace Shell

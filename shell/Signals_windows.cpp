// SPDX-License-Identifier: GPL-3.0-or-later
#include "Signals.h"

#include "ScratchFile.h"
#include "System.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace Shell {

namespace {

// How a console program stopped by Ctrl+C ends: the status Windows gives it when it does not
// handle the event, which cmd.exe and PowerShell know.
constexpr UINT kStoppedStatus = 0xC000013A; // STATUS_CONTROL_C_EXIT

// The first console event received, kNone while none came.
constexpr DWORD kNone = ~DWORD{0};
std::atomic<DWORD> received{kNone};
// The object whose thread (the window's) the close is posted to.
std::atomic<QObject*> target{nullptr};

const char* Name(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        return "Ctrl+C";
    case CTRL_BREAK_EVENT:
        return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
        return "the console's close";
    case CTRL_LOGOFF_EVENT:
        return "the logoff";
    case CTRL_SHUTDOWN_EVENT:
        return "the shutdown";
    }
    return "the console event";
}

// Ends the process from a console event's thread, whatever the others hold: no exit
// handlers, no library's detach.
void EndNow() {
    WaveBld::RemoveSaveInFlight();
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), kStoppedStatus);
}

// Windows calls it on a thread of its own for each event. Returning ends the process at once
// for a close, logoff or shutdown, so it waits here until the program has ended (the process
// ending ends this thread too), up to the deadline.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    DWORD none = kNone;
    if (!received.compare_exchange_strong(none, event)) {
        // Asked before and still running: a hung close or a save that does not finish.
        EndNow();
        return TRUE;
    }
    if (QObject* object = target.load()) {
        QMetaObject::invokeMethod(object, &CloseEveryWindow, Qt::QueuedConnection);
    }
    ::Sleep(kCloseDeadline_ms);
    std::fprintf(stderr, "%s: not closed %u ms after %s; ended at once\n", WaveBld::ProgramName(),
                 kCloseDeadline_ms, Name(event));
    EndNow();
    return TRUE;
}

} // namespace

// Nothing to keep: the console's handler is the process's, and the session's end comes as a
// signal of the application.
struct CloseOnSignals::Watch {};

CloseOnSignals::CloseOnSignals() {
    received = kNone;
    target = this;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    // Qt asks on WM_QUERYENDSESSION: the window's session (logoff, shutdown, an update's
    // restart) ends, and Windows ends the process once WM_ENDSESSION is answered.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [] { CloseEveryWindow(); });
}

CloseOnSignals::~CloseOnSignals() {
    // An event from here on ends the process as Windows ends a console program, which is how
    // it ends anyway.
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    target = nullptr;
}

void EndBySignalReceived() {
    if (received == kNone) {
        return;
    }
    std::fflush(nullptr);
    ::ExitProcess(kStoppedStatus);
}

} // namespace Shell

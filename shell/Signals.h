// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the system asks of a trainer to end it closes the trainer the way closing its window
// does. On POSIX (Signals_posix.cpp): SIGTERM (a session logging out), SIGINT (Ctrl+C in the
// terminal) and SIGHUP (the terminal gone). On Windows (Signals_windows.cpp): the console's
// Ctrl+C and Ctrl+Break, the console closed, the user logging off and the system shutting
// down, and the window's session ending (Qt's commit data request on WM_QUERYENDSESSION).

#include <QObject>

#include <memory>

namespace Shell {

// From the first request to the end of the process, whatever holds the close up: an event
// loop that does not come back, a window, player or writer that does not finish. A healthy
// close, the last save and the player's stream included, ends some 50 ms after SIGTERM
// under Xvfb (6 ms offscreen, 12 ms built with AddressSanitizer): 900 ms leaves a loaded machine
// or a slow disk many times that, and the process is gone within the second a learner who
// pressed Ctrl+C or a desktop that logs out may wait.
inline constexpr unsigned kCloseDeadline_ms = 900; // ms

// While one exists, each of those requests asks the event loop to close every window and
// leave; a second request before the program has ended ends it at once, removing the
// temporary file of a save that is under way, and so does the first one when the program
// has not ended kCloseDeadline_ms after it (an event loop held, a close that hangs), saying
// so in one line. A signal that was ignored when the program started (nohup, a background
// job) stays ignored. Needs the application object; one at a time.
class CloseOnSignals : public QObject {
public:
    CloseOnSignals();
    ~CloseOnSignals() override;
    CloseOnSignals(const CloseOnSignals&) = delete;
    CloseOnSignals& operator=(const CloseOnSignals&) = delete;

private:
    struct Watch; // the platform's: how the requests reach the event loop
    std::unique_ptr<Watch> watch_;
};

// What the window manager's close button does, for every window (an open About dialog
// included); then leaves every event loop, nested ones too. On the window's thread.
void CloseEveryWindow();

// After the normal close: when one of the requests asked for it, ends the process the way
// that request ends a program, so the parent sees how it ended (POSIX: by the signal with
// its default action, a shell's 128 + its number; Windows: with the exit code of a console
// program stopped by Ctrl+C). Returns when no request came.
void EndBySignalReceived();

} // namespace Shell

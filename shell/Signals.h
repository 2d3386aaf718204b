// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SIGTERM (a session logging out), SIGINT (Ctrl+C in the terminal) and SIGHUP (the terminal
// gone) close the trainer the way closing its window does.

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace Shell {

// While one exists, each of the three signals asks the event loop to close every window
// and leave; a second signal before the program has ended ends it at once, removing the
// temporary file of a save that is under way, and so does the first one when the program
// has not ended 900 ms after it (an event loop held, a close that hangs), saying so in one
// line. A signal that was ignored when the program started (nohup, a background job) stays
// ignored. Needs the application object; one at a time.
class CloseOnSignals : public QObject {
public:
    CloseOnSignals();
    ~CloseOnSignals() override;
    CloseOnSignals(const CloseOnSignals&) = delete;
    CloseOnSignals& operator=(const CloseOnSignals&) = delete;

private:
    void Close();
    QSocketNotifier* notifier_ = nullptr;
    std::array<struct sigaction, 3> before_{}; // SIGTERM, SIGINT, SIGHUP as they were
};

// After the normal close: when one of the signals asked for it, ends the process by that
// signal with its default action, so the parent (a shell: 128 + the signal's number) sees
// how it ended. Returns when no signal came.
void EndBySignalReceived();

} // namespace Shell

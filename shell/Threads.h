// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The threads Qt needs for the window. Qt waits for each of them without a limit: a window
// that cannot have one never shows, or freezes at its first paint. So they are made sure of
// before the application exists and had before the trainers' own threads (player, writer),
// which cope without theirs, can take their room under a per-user process limit (Linux:
// Threads_posix.cpp; Windows has no such limit, Threads_windows.cpp).

#include <sys/types.h>

namespace Shell {

// Besides the main one: the xcb event reader (QApplication), the D-Bus manager (the
// accessibility bridge, while the window is built) and the painting pool's thread (smooth
// picture scaling).
inline constexpr int kWindowThreads = 3;

// Whether kWindowThreads threads can run at once beside this one: starts them together and
// ends them. When they cannot, says so in one line on standard error.
bool WindowThreadsFit();

// Starts the threads the window needs that Qt would start later, on demand: the D-Bus
// manager, and one thread for the painting pool, which is kept to the end and is the only
// one the pool has, so painting never needs a new thread. Call once the application exists,
// before the trainers' own threads start.
void StartWindowThreads();

// Turns off Qt's own painting pool (Qt 6.6 and later), whose threads nothing can make sure
// of: painting waits for them. Before the application exists.
void PaintOnTheWindowsThread();

// Returns once the kernel has let go of the ended (joined) thread tid, so its room under the
// process limit is free again; gives up after a moment.
void AwaitThreadGone(pid_t tid);

} // namespace Shell

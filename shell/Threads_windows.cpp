// SPDX-License-Identifier: GPL-3.0-or-later
#include "Threads.h"

namespace Shell {

// Windows bounds no user's threads: a thread that cannot start is a machine out of memory,
// which the window would not survive either. Nothing to make sure of.
bool WindowThreadsFit() {
    return true;
}

// A joined thread's room is free once the join returns.
void AwaitThreadGone(pid_t) {}

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
// A libpulse.so.0 stand-in whose constructor takes long, as a library on a very slow disk or
// with heavy start-up work would. It exports nothing of libpulse. It marks in the directory
// named by SLOW_LIBRARY_MARKS when its constructor starts and when it returns.

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Mark(const char* name) {
    const char* dir = std::getenv("SLOW_LIBRARY_MARKS");
    if (dir == nullptr) {
        return;
    }
    char path[4096];
    std::snprintf(path, sizeof path, "%s/%s", dir, name);
    const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
    }
}

__attribute__((constructor)) void LoadSlowly() {
    Mark("started");
    sleep(3); // s
    Mark("returned");
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for a library that someone left in the directory a program is started from:
// loaded, it leaves the file "planted-library-ran" in the working directory.

#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void LeaveMark() {
    const int fd = ::open("planted-library-ran", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
    }
}

} // namespace

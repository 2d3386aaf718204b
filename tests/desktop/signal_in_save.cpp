// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded with LD_PRELOAD: raises the signals listed in SIGNAL_IN_SAVE ("15" or "15,15")
// inside the first write to the temporary file of a save (".smb.wav.XXXXXX" and alike), so
// they land, every run, after that file exists and before it is renamed. raise() delivers
// each one to this thread before it returns. With SIGNAL_IN_SAVE_HOLD set, that write then
// never returns: a save stuck on its disk.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

bool IsSaveTemporary(int fd) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    char link[4096];
    const ssize_t n = ::readlink(proc, link, sizeof link - 1);
    if (n <= 0) {
        return false;
    }
    link[n] = '\0';
    const char* base = std::strrchr(link, '/');
    base = base != nullptr ? base + 1 : link;
    return base[0] == '.' && std::strstr(base, ".wav.") != nullptr;
}

void RaiseListed(const char* list) {
    for (const char* p = list; *p != '\0';) {
        char* end = nullptr;
        const long signal = std::strtol(p, &end, 10);
        if (end == p) {
            return;
        }
        ::raise(static_cast<int>(signal));
        p = *end == ',' ? end + 1 : end;
    }
}

} // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto real = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    static bool raised = false;
    const char* list = std::getenv("SIGNAL_IN_SAVE");
    if (!raised && list != nullptr && IsSaveTemporary(fd)) {
        raised = true;
        const int savedErrno = errno;
        RaiseListed(list);
        while (std::getenv("SIGNAL_IN_SAVE_HOLD") != nullptr) {
            ::pause();
        }
        errno = savedErrno;
    }
    return real(fd, bytes, count);
}

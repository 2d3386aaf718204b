// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveReading.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestCommon {

bool ReadWaveFile(const std::string& path, std::vector<std::int16_t>& samples) {
    samples.clear();
    // O_NONBLOCK: a FIFO planted at the name must not hang the caller; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    std::vector<std::uint8_t> bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<std::size_t>(st.st_size) <= kMaxWaveFileBytes;
    if (ok) {
        // One byte more than the size seen, so a file that grew meanwhile is noticed.
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        ok = ok && got <= static_cast<std::size_t>(st.st_size);
        bytes.resize(got);
    }
    ::close(fd);
    return ok && DecodeWave(bytes.data(), bytes.size(), samples);
}

} // namespace TestCommon

#include "Wave.h"

#include "SdlPlayer.h"
#include "WaveFormat.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace WaveBld {

Wave::WAVHEADER f{};

namespace {

Player* installedPlayer = nullptr;

std::string& ScratchPath() {
    static std::string path = "mem.wav";
    return path;
}

std::string RandomSuffix() {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string suffix(6, '0');
    for (char& c : suffix) {
        c = kChars[pick(rng)];
    }
    return suffix;
}

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(fd, p, n);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the image to a fresh file beside path, then renames it over path. A reader sees
// the old file or the new one, never a part; a symbolic link at path is replaced, not
// followed. On any failure the temporary file is removed and path is left as it was.
bool ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& image) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "." + base + "." + RandomSuffix();
        // O_EXCL refuses any existing name, a planted link included. 0666: the mode a plain
        // created file gets, narrowed by the umask.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, image.data(), image.size());
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}

} // namespace

void SetScratchFile(std::string path) {
    ScratchPath() = std::move(path);
}

const std::string& ScratchFile() {
    return ScratchPath();
}

void Wave::SaveWave(const int* data, int length, int sampleRate) {
    f = MakeHeader(length, sampleRate);
    // Nobody is told of a failed write: the old file (or none) stays and the program runs on.
    ReplaceFile(ScratchFile(), EncodeWave(data, length, sampleRate));
}

void Wave::PlayWave() {
    CurrentPlayer().Play(ScratchFile());
}

void Wave::StopWave() {
    CurrentPlayer().Stop();
}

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

void SetPlayer(Player* player) {
    installedPlayer = player;
}

Player& CurrentPlayer() {
    return installedPlayer != nullptr ? *installedPlayer : SdlPlayer();
}

} // namespace WaveBld

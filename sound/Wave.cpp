// SPDX-License-Identifier: GPL-3.0-or-later
#include "Wave.h"

#include "PulsePlayer.h"
#include "WaveFormat.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace WaveBld {

Wave::WAVHEADER f{};

namespace {

Player* installedPlayer = nullptr;

std::string& ScratchPath() {
    static std::string path = "mem.wav";
    return path;
}

std::function<std::string()>& Fallback() {
    static std::function<std::string()> locate;
    return locate;
}

// The last sound when no file could take it: an anonymous in-memory file, played by its
// /proc path, so the next play is that sound and never an older file. -1 while the scratch
// file is current.
int unsavedFd = -1;
// True when the last sound could be kept nowhere: the next play is silence.
bool unsavedLost = false;
// Whether the user has been told that the scratch file's place takes no file.
bool toldUnsaved = false;

// The temporary file of the save under way, for RemoveSaveInFlight, which may run in a
// signal handler: set before the file can exist, cleared once it is renamed or removed.
std::atomic<const char*> saveInFlight{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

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
// followed. On any failure the temporary file is removed, path is left as it was and the
// error is returned; 0 on success.
int ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& image) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        saveInFlight.store(nullptr);
        temp = dir + "." + base + "." + RandomSuffix();
        saveInFlight.store(temp.c_str());
        // O_EXCL refuses any existing name, a planted link included. 0666: the mode a plain
        // created file gets, narrowed by the umask.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            saveInFlight.store(nullptr);
            return errno;
        }
    }
    if (fd < 0) {
        saveInFlight.store(nullptr);
        return EEXIST;
    }
    int error = WriteAll(fd, image.data(), image.size()) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) == 0) {
        saveInFlight.store(nullptr);
        return 0;
    }
    error = error != 0 ? error : errno;
    ::unlink(temp.c_str());
    saveInFlight.store(nullptr);
    return error;
}

void ForgetUnsaved() {
    if (unsavedFd >= 0) {
        ::close(unsavedFd);
        unsavedFd = -1;
    }
    unsavedLost = false;
}

void KeepUnsaved(const std::vector<std::uint8_t>& image) {
    ForgetUnsaved();
    unsavedFd = ::memfd_create("scratch.wav", MFD_CLOEXEC);
    if (unsavedFd >= 0 && !WriteAll(unsavedFd, image.data(), image.size())) {
        ::close(unsavedFd);
        unsavedFd = -1;
    }
    unsavedLost = unsavedFd < 0;
}

// One plain line on standard error, once for each change of where the sound goes.
void Say(const std::string& failed, int error, const std::string& instead) {
    std::fprintf(stderr, "%s: cannot write the scratch file %s (%s); %s\n",
                 program_invocation_short_name, FullPath(failed).c_str(), std::strerror(error),
                 instead.c_str());
}

// The scratch file's own place failed with error: moves it to the fallback place, once.
bool MoveToFallback(const std::vector<std::uint8_t>& image, int error) {
    if (!Fallback()) {
        return false;
    }
    const std::string failed = ScratchFile();
    const std::string other = std::exchange(Fallback(), nullptr)();
    if (other.empty() || other == failed || ReplaceFile(other, image) != 0) {
        return false;
    }
    ScratchPath() = other;
    Say(failed, error, "using " + other + " instead");
    return true;
}

} // namespace

std::string FullPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    // Sized by getcwd itself: a working directory may be longer than PATH_MAX.
    char* dir = ::getcwd(nullptr, 0);
    if (dir == nullptr) {
        return path;
    }
    std::string full(dir);
    std::free(dir);
    return full + (full.back() == '/' ? "" : "/") + path;
}

void RemoveSaveInFlight() {
    if (const char* temp = saveInFlight.load()) {
        ::unlink(temp);
    }
}

void SetScratchFile(std::string path) {
    ScratchPath() = std::move(path);
    ForgetUnsaved();
    toldUnsaved = false;
}

void SetScratchFallback(std::function<std::string()> locate) {
    Fallback() = std::move(locate);
}

const std::string& ScratchFile() {
    return ScratchPath();
}

void Wave::SaveWave(const int* data, int length, int sampleRate) {
    f = MakeHeader(length, sampleRate);
    const std::vector<std::uint8_t> image = EncodeWave(data, length, sampleRate);
    const int error = ReplaceFile(ScratchFile(), image);
    if (error == 0 || MoveToFallback(image, error)) {
        ForgetUnsaved();
        return;
    }
    // The old file must not sound in place of this one: keep this sound in memory.
    if (!std::exchange(toldUnsaved, true)) {
        Say(ScratchFile(), error, "the sound is kept in memory");
    }
    KeepUnsaved(image);
}

void Wave::PlayWave() {
    if (unsavedFd >= 0) {
        CurrentPlayer().Play("/proc/self/fd/" + std::to_string(unsavedFd));
    } else if (unsavedLost) {
        CurrentPlayer().Play(std::string());
    } else {
        CurrentPlayer().Play(ScratchFile());
    }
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
    return installedPlayer != nullptr ? *installedPlayer : PulsePlayer();
}

void ConnectPlayer() {
    if (installedPlayer == nullptr) {
        PulsePlayer();
    }
}

} // namespace WaveBld

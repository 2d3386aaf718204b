// SPDX-License-Identifier: GPL-3.0-or-later
#include "Wave.h"

#include "Leftovers.h"
#include "PulsePlayer.h"
#include "WaveFormat.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <random>
#include <unistd.h>
#include <utility>

namespace WaveBld {

Wave::WAVHEADER f{};

namespace {

SaveAside* aside = nullptr;

std::string& ScratchPath() {
    static std::string path = "mem.wav";
    return path;
}

std::function<std::string()>& Fallback() {
    static std::function<std::string()> locate;
    return locate;
}

// The last sound saved: what a replay plays, whatever has happened to the file since (another
// process writing the same path, a link or a FIFO planted there). nullptr before the first.
std::shared_ptr<const Clip> lastSaved;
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
    std::string suffix(kTemporarySuffix, '0');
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
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        saveInFlight.store(nullptr);
        temp = TemporaryPrefix(path) + RandomSuffix();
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
    lastSaved.reset();
    toldUnsaved = false;
}

void SetScratchFallback(std::function<std::string()> locate) {
    Fallback() = std::move(locate);
}

const std::string& ScratchFile() {
    return ScratchPath();
}

SaveAside::SaveAside() {
    aside = this;
}

SaveAside::~SaveAside() {
    aside = nullptr;
}

void Wave::SaveWave(const int* data, int length, int sampleRate, int dotSamples) {
    if (aside != nullptr) {
        aside->samples.assign(data, data + std::max(length, 0));
        return;
    }
    f = MakeHeader(length, sampleRate);
    auto clip = std::make_shared<Clip>();
    // Each sample keeps the low 16 bits of its integer, as in the file.
    clip->samples.assign(data, data + std::max(length, 0));
    clip->dotSamples = dotSamples;
    lastSaved = std::move(clip);
    const std::vector<std::uint8_t> image = EncodeWave(data, length, sampleRate);
    const int error = ReplaceFile(ScratchFile(), image);
    if (error != 0 && !MoveToFallback(image, error) && !std::exchange(toldUnsaved, true)) {
        Say(ScratchFile(), error, "the sound is kept in memory");
    }
}

namespace {

Player* installedPlayer = nullptr;

} // namespace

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

void Wave::PlayWave() {
    CurrentPlayer().Play(lastSaved);
}

void Wave::StopWave() {
    CurrentPlayer().Stop();
}

} // namespace WaveBld

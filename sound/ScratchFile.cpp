// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScratchFile.h"

#include "Leftovers.h"
#include "RequestSlot.h"
#include "SampleRate.h"
#include "System.h"
#include "Wave.h"
#include "WaveFormat.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

namespace WaveBld {

namespace {

// How long a save waits after its sound was handed over. The sound's way to the speaker (the
// player's thread, the server's, the window's repaint) takes a few ms of the machine's cores
// right after a key, and a file written in those ms holds it back: on two cores a key's
// sound came 0.4 ms later at the median. Sounds handed over meanwhile replace the one waiting.
constexpr auto kSaveDelay = std::chrono::milliseconds(20);

// A save's temporary file: its name inside dir (the working directory when nullptr).
struct Temporary {
    const OpenDir* dir;
    const char* name;
};

// The temporary file of the save under way, for RemoveSaveInFlight, which may run in a
// signal handler: set before the file can exist, cleared once it is renamed or removed.
std::atomic<const Temporary*> saveInFlight{nullptr};
static_assert(std::atomic<const Temporary*>::is_always_lock_free);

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

// Writes the image to a fresh file beside the place's file, then renames it over that file,
// both inside the place's directory. A reader sees the old file or the new one, whole; a
// symbolic link at the file's name is replaced, not followed. On any failure the
// temporary file is removed, the file is left as it was and the error is returned; 0 on
// success.
int ReplaceFile(const FilePlace& place, const std::vector<std::uint8_t>& image) {
    const OpenDir* dir = place.dir.get();
    std::string temp;
    Temporary inFlight{dir, nullptr};
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        saveInFlight.store(nullptr);
        temp = TemporaryPrefix(place.name) + RandomSuffix();
        inFlight.name = temp.c_str();
        saveInFlight.store(&inFlight);
        const int error = CreateNewFile(dir, temp.c_str(), &fd);
        if (error != 0 && error != EEXIST) {
            saveInFlight.store(nullptr);
            return error;
        }
    }
    if (fd < 0) {
        saveInFlight.store(nullptr);
        return EEXIST;
    }
    int error = WriteAll(fd, image.data(), image.size());
    const int closeError = CloseFile(fd);
    error = error != 0 ? error : closeError;
    error = error != 0 ? error : RenameFile(dir, temp.c_str(), place.name.c_str());
    if (error == 0) {
        saveInFlight.store(nullptr);
        return 0;
    }
    RemoveFile(dir, temp.c_str());
    saveInFlight.store(nullptr);
    return error;
}

// One plain line on standard error, once for each change of where the sound goes.
void Say(const std::string& failed, int error, const std::string& instead) {
    std::fprintf(stderr, "%s: cannot write the scratch file %s (%s); %s\n", ProgramName(),
                 FullPath(failed).c_str(), std::strerror(error), instead.c_str());
}

// The scratch file's place and the sounds waiting for it. One writer thread takes the
// newest sound each time it is free: a sound that a newer one replaced before it was
// written is never written, as the file would hold it for no one. The thread starts with
// the first save and is joined when the process ends, after the last save.
class Scratch {
public:
    ~Scratch() {
        {
            const auto lock = slot_.Hold();
            quit_ = true;
        }
        slot_.Wake();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void Save(ClipRef sound) {
        auto lock = slot_.Hold();
        slot_.Put(lock, std::move(sound));
        if (!thread_.joinable() && !noThread_) {
            try {
                thread_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                noThread_ = true; // no thread to be had: the caller writes
            }
        }
        if (noThread_) {
            WritePending(lock);
            return;
        }
        slot_.Wake();
    }

    void Finish() {
        auto lock = slot_.Hold();
        hurry_ = true; // the one waiting need not give way any more
        slot_.Wake();
        done_.wait(lock, [&] { return !slot_.Waiting(lock) && !busy_; });
        hurry_ = false;
    }

    void SetPlace(FilePlace place) {
        Finish();
        std::lock_guard lock(fileMutex_);
        place_ = std::move(place);
        toldUnsaved_ = false;
    }

    std::string Path() {
        std::lock_guard lock(fileMutex_);
        return place_.path;
    }

    void SetFallback(std::function<FilePlace()> locate) {
        std::lock_guard lock(fileMutex_);
        fallback_ = std::move(locate);
    }

private:
    void Run() {
        // The file may wait; the sound and the window may not: on a busy machine this thread
        // gives way to the player's and the window's.
        LowerThreadPriority();
        auto lock = slot_.Hold();
        for (;;) {
            slot_.Wait(lock, [&] { return quit_ || slot_.Waiting(lock); });
            if (!slot_.Waiting(lock)) {
                return; // quit, with nothing left to write
            }
            slot_.WaitFor(lock, kSaveDelay, [this] { return quit_ || hurry_; });
            WritePending(lock);
        }
    }

    // Writes the sound waiting, with lock (on the slot) let go meanwhile.
    void WritePending(RequestSlot<ClipRef>::Lock& lock) {
        const ClipRef sound = *slot_.Take(lock);
        busy_ = true;
        lock.unlock();
        Write(*sound);
        lock.lock();
        busy_ = false;
        done_.notify_all();
    }

    void Write(const Clip& sound) {
        std::lock_guard lock(fileMutex_);
        const std::vector<std::uint8_t> image = EncodeWave(sound.samples, kSampleRate);
        const int error = ReplaceFile(place_, image);
        if (error != 0 && !MoveToFallback(image, error) && !std::exchange(toldUnsaved_, true)) {
            Say(place_.path, error, "the sound is kept in memory");
        }
    }

    // The scratch file's own place failed with error: moves it to the fallback place, once.
    bool MoveToFallback(const std::vector<std::uint8_t>& image, int error) {
        if (!fallback_) {
            return false;
        }
        FilePlace other = std::exchange(fallback_, nullptr)();
        if (other.path.empty() || other.path == place_.path || ReplaceFile(other, image) != 0) {
            return false;
        }
        Say(place_.path, error, "using " + other.path + " instead");
        place_ = std::move(other);
        return true;
    }

    // The sounds waiting, and the thread.
    RequestSlot<ClipRef> slot_;
    std::condition_variable done_;
    bool busy_ = false;
    bool quit_ = false;
    bool hurry_ = false; // someone waits for the save: no delay
    bool noThread_ = false;
    std::thread thread_;

    // The file's place, held while a save writes it; its directory stays open as long.
    std::mutex fileMutex_;
    FilePlace place_ = FilePlace::At("mem.wav");
    std::function<FilePlace()> fallback_;
    bool toldUnsaved_ = false; // the user knows that the file's place takes no file
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

} // namespace

void RemoveSaveInFlight() {
    if (const Temporary* temp = saveInFlight.load()) {
        RemoveFile(temp->dir, temp->name);
    }
}

void SetScratchFile(std::string path) {
    TheScratch().SetPlace(FilePlace::At(path));
}

void SetScratchFile(FilePlace place) {
    TheScratch().SetPlace(std::move(place));
}

void SetScratchFallback(std::function<std::string()> locate) {
    if (locate == nullptr) {
        TheScratch().SetFallback(nullptr);
        return;
    }
    TheScratch().SetFallback([locate = std::move(locate)] { return FilePlace::At(locate()); });
}

void SetScratchFallbackPlace(std::function<FilePlace()> locate) {
    TheScratch().SetFallback(std::move(locate));
}

std::string ScratchFile() {
    return TheScratch().Path();
}

void FinishSaving() {
    TheScratch().Finish();
}

void Wave::SaveWave(ClipRef sound) {
    if (sound == nullptr) {
        sound = std::make_shared<const Clip>();
    }
    TheScratch().Save(std::move(sound));
}

} // namespace WaveBld

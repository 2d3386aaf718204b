// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseLibrary.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace WaveBld {

namespace {

constexpr const char* kSoname = "libpulse.so.0"; // the ABI the headers describe

// A first load from a cold disk may take this long ...
constexpr auto kColdLoadLimit = std::chrono::seconds(10);
// ... a load from the page cache no longer than this, on a busy machine too: beyond it the
// library's own constructors are slow, and the program stays silent rather than load it.
constexpr auto kWarmLoadLimit = std::chrono::milliseconds(2000);
// Any small program will do: the loader opens the library before the program runs.
constexpr const char* kProbeProgram = "/bin/true";

extern "C" char** environ;

enum class Probe { Quick, Slow, Unknown };

// Loads the library in a child process and says whether it was done within limit. The
// dynamic loader runs a library's constructors under a lock of its own that any thread of
// this process may need at any time (to look up a symbol, to load a plugin, to register a
// thread-local destructor): a slow load in here would hold the window back for as long as it
// takes. In a child it holds back nobody, and it leaves the library's files in the page
// cache for the load in here. Unknown when the child cannot be started.
Probe LoadInChild(std::chrono::milliseconds limit) {
    // The environment as it is, with the library first on the preload list.
    constexpr std::string_view kPreload = "LD_PRELOAD=";
    std::vector<std::string> env;
    std::string preload = std::string(kPreload) + kSoname;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string_view(*e).starts_with(kPreload)) {
            preload += ' ';
            preload += *e + kPreload.size();
        } else {
            env.emplace_back(*e);
        }
    }
    env.push_back(preload);
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    // The child says nothing: a missing library is named by the load in here.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(kProbeProgram), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, kProbeProgram, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return Probe::Unknown;
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    Probe result = Probe::Unknown;
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&ended, 1, static_cast<int>(limit.count()));
        } while (ready < 0 && errno == EINTR);
        result = ready > 0 ? Probe::Quick : Probe::Slow;
        ::close(pidfd);
    }
    if (result != Probe::Quick) {
        ::kill(pid, SIGKILL);
    }
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return result;
}

// True unless the library keeps loading slowly once its files are cached, which is the
// library's own doing (its constructors) rather than the disk's.
bool LoadsQuickly() {
    const auto started = std::chrono::steady_clock::now();
    const Probe cold =
        LoadInChild(std::chrono::duration_cast<std::chrono::milliseconds>(kColdLoadLimit));
    if (cold == Probe::Unknown ||
        (cold == Probe::Quick && std::chrono::steady_clock::now() - started < kWarmLoadLimit)) {
        return true;
    }
    return LoadInChild(kWarmLoadLimit) != Probe::Slow;
}

const PulseLibrary* Open() {
    if (!LoadsQuickly()) {
        std::fprintf(stderr, "%s: no sound: %s takes over %lld ms to load\n",
                     program_invocation_short_name, kSoname,
                     static_cast<long long>(kWarmLoadLimit.count()));
        return nullptr;
    }
    // Never closed: libpulse's threads and exit handlers may outlive any owner here.
    void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror names the file and why: not found, not a library, a missing dependency.
        std::fprintf(stderr, "%s: no sound: cannot load %s (%s)\n", program_invocation_short_name,
                     kSoname, ::dlerror());
        return nullptr;
    }
    static PulseLibrary pa;
    const char* missing = nullptr;
#define WAVEBLD_PULSE_TAKE(name)                                                                   \
    pa.name = reinterpret_cast<decltype(pa.name)>(::dlsym(handle, "pa_" #name));                   \
    if (pa.name == nullptr && missing == nullptr) {                                                \
        missing = "pa_" #name;                                                                     \
    }
    WAVEBLD_PULSE_FUNCTIONS(WAVEBLD_PULSE_TAKE)
#undef WAVEBLD_PULSE_TAKE
    if (missing != nullptr) {
        std::fprintf(stderr, "%s: no sound: %s lacks %s\n", program_invocation_short_name, kSoname,
                     missing);
        return nullptr;
    }
    return &pa;
}

} // namespace

const PulseLibrary* LoadPulseLibrary() {
    static const PulseLibrary* const library = Open();
    return library;
}

} // namespace WaveBld

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Threads.h"

#include "System.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Shell {

namespace {

// A probe thread's stack: it only takes a lock. Small, so its mapping costs little.
constexpr std::size_t kProbeStack = 64 * 1024; // bytes
// How long a thread the kernel still holds after its join is waited for.
constexpr auto kGoneWait = std::chrono::milliseconds(100);

pthread_mutex_t probeGate = PTHREAD_MUTEX_INITIALIZER;

void* Probe(void* tid) {
    *static_cast<pid_t*>(tid) = ::gettid();
    // Held by the starter until every probe thread is made: they all count at once.
    pthread_mutex_lock(&probeGate);
    pthread_mutex_unlock(&probeGate);
    return nullptr;
}

} // namespace

void AwaitThreadGone(pid_t tid) {
    // A join returns when the thread has left its stack; the kernel lowers the user's count
    // of processes a moment later, before the thread leaves /proc.
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    const auto until = std::chrono::steady_clock::now() + kGoneWait;
    struct stat st {};
    while (::stat(task.c_str(), &st) == 0 && std::chrono::steady_clock::now() < until) {
        sched_yield();
    }
}

// About 200 µs at start-up (median of 30 fresh processes, an AMD EPYC virtual machine),
// against some 40 ms to the first paint under Xvfb.
bool WindowThreadsFit() {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr,
                              std::max(kProbeStack, static_cast<std::size_t>(PTHREAD_STACK_MIN)));
    std::array<pthread_t, kWindowThreads> threads{};
    std::array<pid_t, kWindowThreads> tids{};
    int started = 0;
    int err = 0;
    pthread_mutex_lock(&probeGate);
    for (; started < kWindowThreads; ++started) {
        err = pthread_create(&threads[started], &attr, Probe, &tids[started]);
        if (err != 0) {
            break;
        }
    }
    pthread_mutex_unlock(&probeGate);
    for (int i = 0; i < started; ++i) {
        pthread_join(threads[i], nullptr);
        AwaitThreadGone(tids[i]);
    }
    pthread_attr_destroy(&attr);
    if (err != 0) {
        std::fprintf(stderr,
                     "%s: cannot open the window: only %d of the %d threads it needs can start "
                     "(%s)\n",
                     WaveBld::ProgramName(), started, kWindowThreads, std::strerror(err));
        return false;
    }
    return true;
}

} // namespace Shell

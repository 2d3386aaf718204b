// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP: the trainers close as their window would and end by the
// signal; a save that the signal interrupts leaves no temporary file behind. A program whose
// event loop or close is stuck ends by the signal all the same, 900 ms after it.

#include "Cases.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

using TestCommon::PrintTo;

constexpr auto kDeadline = 30s;            // for start-up and the close, on a loaded machine
constexpr int kWholeFile = 44 + 2 * 44100; // bytes: what saving_program saves
// The programs' close deadline (shell/Signals.cpp) and what a loaded machine may add to it.
constexpr auto kCloseDeadline = 900ms;
constexpr auto kEndMargin = 5s;
// What a program says when the close deadline ended it.
constexpr char kDeadlineLine[] = "; ended at once\n";

struct Case {
    const char* name;
    const char* program;
    int signal;
    // Raised inside the save's first write (saving_program only); "" sends signal from
    // outside once the program handles it.
    const char* inSave;
    // Whether the window's close ran (saving_program says so): yes, no, or either.
    enum class Closed { No, Yes, Either } closed;
    bool whole; // smb.wav is there, whole
    // How the program is held up: not, its event loop once its save is whole (the signal
    // is sent once it says so), or the save's write on the writer thread.
    enum class Held { No, Loop, Save } held = Held::No;
};

// Whether file holds text.
bool Holds(const std::string& file, const std::string& text) {
    std::ifstream in(file);
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    return all.find(text) != std::string::npos;
}

// Entries of dir other than . and ..
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(d);
    }
    return names;
}

// Whether the process has a handler of its own for signal (SigCgt in /proc).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (signal - 1)) & 1u;
        }
    }
    return false;
}

// The wait status, or nothing when the process did not end before the deadline.
std::optional<int> WaitEnd(pid_t pid) {
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

// The entry "name=..." of env, or nullptr.
std::string* Entry(std::vector<std::string>& env, const std::string& name) {
    const std::string key = name + "=";
    for (std::string& e : env) {
        if (e.compare(0, key.size(), key) == 0) {
            return &e;
        }
    }
    return nullptr;
}

// name's value in env, "" when it has none.
std::string Value(std::vector<std::string>& env, const std::string& name) {
    const std::string* e = Entry(env, name);
    return e != nullptr ? e->substr(name.size() + 1) : std::string();
}

// Sets name in env: one entry, in place of the one env has.
void Set(std::vector<std::string>& env, const std::string& name, const std::string& value) {
    if (std::string* e = Entry(env, name)) {
        *e = name + "=" + value;
    } else {
        env.push_back(name + "=" + value);
    }
}

// The environment a case's program runs in: base with each variable the case needs set once.
std::vector<std::string> ChildEnvironment(char** base, const Case& c) {
    std::vector<std::string> env;
    for (char** e = base; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    Set(env, "QT_QPA_PLATFORM", "offscreen");
    Set(env, "PULSE_SERVER", "unix:/nonexistent"); // no sound server: the player stays silent
    if (*c.inSave != '\0') {
        const std::string preload = Value(env, "LD_PRELOAD");
        Set(env, "LD_PRELOAD", SIGNAL_IN_SAVE_SHIM + (preload.empty() ? "" : " " + preload));
        Set(env, "SIGNAL_IN_SAVE", c.inSave);
        // An instrumented program wants its sanitizer runtime first; the shim comes first.
        // Options already given (detect_leaks=0, say) are kept.
        const std::string asan = Value(env, "ASAN_OPTIONS");
        Set(env, "ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0");
    }
    if (c.held == Case::Held::Save) {
        Set(env, "SIGNAL_IN_SAVE_HOLD", "1");
    }
    return env;
}

class SignalTest : public ::testing::TestWithParam<Case> {};

TEST_P(SignalTest, ClosesAndEndsByTheSignal) {
    const Case& c = GetParam();
    QTemporaryDir tmp;  // the program's working directory: the save goes there
    QTemporaryDir logs; // what the program says
    ASSERT_TRUE(tmp.isValid() && logs.isValid());
    const std::string dir = tmp.path().toStdString();
    const std::string out = logs.filePath("stdout").toStdString();
    const std::string err = logs.filePath("stderr").toStdString();

    std::vector<std::string> env = ChildEnvironment(environ, c);
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    // Standard output to a file, read after the end; the working directory is the case's own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::string program = c.program;
    std::string hold = "--hold";
    char* argv[] = {program.data(), c.held == Case::Held::Loop ? hold.data() : nullptr, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    if (*c.inSave == '\0') {
        const auto until = std::chrono::steady_clock::now() + kDeadline;
        while (!Catches(pid, c.signal) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(Catches(pid, c.signal)) << "no handler for signal " << c.signal;
        while (c.held == Case::Held::Loop && !Holds(out, "held\n") &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(c.held != Case::Held::Loop || Holds(out, "held\n")) << "never held";
        ::kill(pid, c.signal);
    }
    const auto sent = std::chrono::steady_clock::now();
    const std::optional<int> status = WaitEnd(pid);
    if (!status) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "still running after the signal";
    }
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << "wait status " << *status;
    // A close that was not held up ends by itself; one that was, by the deadline.
    EXPECT_EQ(Holds(err, kDeadlineLine), c.held != Case::Held::No);
    if (c.held == Case::Held::Loop) {
        EXPECT_LT(std::chrono::steady_clock::now() - sent, kCloseDeadline + kEndMargin);
    }

    std::ifstream said(out);
    const std::string told((std::istreambuf_iterator<char>(said)), {});
    if (c.closed != Case::Closed::Either) {
        EXPECT_EQ(told.find("closed") != std::string::npos, c.closed == Case::Closed::Yes) << told;
    }
    const std::vector<std::string> expected =
        c.whole ? std::vector<std::string>{"smb.wav"} : std::vector<std::string>{};
    EXPECT_EQ(Entries(dir), expected) << "a temporary file of the save was left behind";
    if (c.whole) {
        struct stat st {};
        ASSERT_EQ(::stat((dir + "/smb.wav").c_str(), &st), 0);
        EXPECT_EQ(st.st_size, kWholeFile);
    }
}

const Case kCases[] = {
    {"backtone_sigterm", BACKTONE_PROGRAM, SIGTERM, "", Case::Closed::No, false},
    {"holdtone_sigint", HOLDTONE_PROGRAM, SIGINT, "", Case::Closed::No, false},
    {"backtone_sighup", BACKTONE_PROGRAM, SIGHUP, "", Case::Closed::No, false},
    // The save goes on to its end; then the window closes.
    {"sigterm_in_a_save", SAVING_PROGRAM, SIGTERM, "15", Case::Closed::Yes, true},
    {"sigint_in_a_save", SAVING_PROGRAM, SIGINT, "2", Case::Closed::Yes, true},
    {"sighup_in_a_save", SAVING_PROGRAM, SIGHUP, "1", Case::Closed::Yes, true},
    // A second signal before the save ends ends the program on the spot, the save with it;
    // the save runs on its own thread, so the window may have closed between the two.
    {"second_sigterm_in_a_save", SAVING_PROGRAM, SIGTERM, "15,15", Case::Closed::Either, false},
    // An event loop that never comes back: the deadline ends the program by the signal, and
    // the save it finished before stays.
    {"sigterm_held_loop", SAVING_PROGRAM, SIGTERM, "", Case::Closed::No, true, Case::Held::Loop},
    {"sigint_held_loop", SAVING_PROGRAM, SIGINT, "", Case::Closed::No, true, Case::Held::Loop},
    {"sighup_held_loop", SAVING_PROGRAM, SIGHUP, "", Case::Closed::No, true, Case::Held::Loop},
    // The window closes, but the save never finishes: the deadline removes its temporary file.
    {"sigterm_in_a_stuck_save", SAVING_PROGRAM, SIGTERM, "15", Case::Closed::Yes, false,
     Case::Held::Save},
};

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::ValuesIn(kCases), TestCommon::ByName());

// Sanitizer options the tests run with reach the program once, with the one a save case
// adds, whatever the order of the entries.
TEST(ChildEnvironment, ExtendsTheSanitizerOptionsItInherits) {
    std::string options = "ASAN_OPTIONS=detect_leaks=0";
    std::string home = "HOME=/root";
    char* base[] = {options.data(), home.data(), nullptr};
    const Case inSave{"sigterm_in_a_save", SAVING_PROGRAM, SIGTERM, "15", Case::Closed::Yes, true};
    const std::vector<std::string> env = ChildEnvironment(base, inSave);
    EXPECT_EQ(std::count_if(env.begin(), env.end(),
                            [](const std::string& e) { return e.rfind("ASAN_OPTIONS=", 0) == 0; }),
              1);
    EXPECT_NE(std::find(env.begin(), env.end(),
                        std::string("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0")),
              env.end());
}

} // namespace

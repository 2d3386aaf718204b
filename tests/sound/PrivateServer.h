// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A PulseAudio server of the test's own, with one null sink of the library's format, and a
// recording of that sink's monitor in a file (parec, raw native 16-bit mono). The sink
// passes samples through unchanged, so the recording holds, sample for sample, what the
// server played. Every process started here ends with the object.

#include "SampleRate.h"

#include "DiskOutput.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// The null sink the server plays to.
enum class SinkKind {
    // Cannot take back what it has read: the recording is exactly what was played.
    NoRewinds,
    // Takes back what it has read but not yet played, as a sound card does, and mixes anew
    // from there when a stream starts or resumes.
    Rewinds,
    // A pipe sink instead, read at the sample rate by a reader that can be stopped: the sink
    // then stands once the pipe is full, while the server goes on answering.
    Pipe,
};

class PrivateServer {
public:
    static constexpr const char* kSink = "tests";

    // Points this process's sound clients at socket (in dir), before any has connected.
    // ALSA's default device, where a player goes while no server answers, becomes a null
    // device: the system's default may be a card, or the PulseAudio plugin, which reaches
    // this very server once it runs and would add the fallback's sound to the recording.
    static void UseSocket(const TempDir& dir, const std::string& socket) {
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        ::setenv("PULSE_COOKIE", (dir / "cookie").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        ::setenv("HOME", dir.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        std::ofstream(dir / ".asoundrc") << "pcm.!default { type null }\n";
    }

    static bool ToolsPresent() {
        for (const char* tool : {"pulseaudio", "pactl", "parec"}) {
            if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) !=
                0) {
                return false;
            }
        }
        return true;
    }

    // Starts the server on socket and the recorder into dir/out.raw; check Up() after. The
    // recorder keeps 100 ms buffered at the server unless told otherwise, so a slow test
    // process loses nothing. The sink's latency follows the recorder's: at 1 ms it reads
    // blocks of a few milliseconds.
    PrivateServer(const TempDir& dir, std::string socket, int recordLatency_ms = 100,
                  SinkKind kind = SinkKind::NoRewinds)
        : socket_(std::move(socket)), out(dir / "out.raw") {
        UseSocket(dir, socket_);
        const std::string format =
            " rate=" + std::to_string(WaveBld::kSampleRate) + " channels=1 format=s16le";
        std::vector<std::string> argv = {"pulseaudio",
                                         "-n",
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--system=false",
                                         "--use-pid-file=no",
                                         "--disable-shm=yes",
                                         "--log-target=stderr",
                                         "--log-level=error",
                                         "-L",
                                         "module-native-protocol-unix socket=" + socket_ +
                                             " auth-anonymous=1",
                                         "-L"};
        switch (kind) {
        case SinkKind::NoRewinds:
            argv.push_back(std::string("module-null-sink sink_name=") + kSink + format +
                           " norewinds=1");
            break;
        case SinkKind::Rewinds:
            argv.push_back(std::string("module-null-sink sink_name=") + kSink + format);
            break;
        case SinkKind::Pipe:
            argv.push_back(std::string("module-pipe-sink sink_name=") + kSink +
                           " file=" + (dir / "sink.fifo") + format);
            break;
        }
        server_ = Spawn(argv, dir / "pulseaudio.log", dir / "pulseaudio.log");
        if (!WaitFor([] { return Run("pactl info >/dev/null 2>&1"); })) {
            return;
        }
        recorder_ =
            kind == SinkKind::Pipe
                ? Spawn({"python3", "-c", kPacedReader, dir / "sink.fifo",
                         std::to_string(WaveBld::kSampleRate * 2)},
                        dir / "out.raw", dir / "parec.log")
                : Spawn({"parec", "-d", std::string(kSink) + ".monitor", "--raw", "--format=s16ne",
                         "--channels=1", "--rate=" + std::to_string(WaveBld::kSampleRate),
                         "--latency-msec=" + std::to_string(recordLatency_ms)},
                        dir / "out.raw", dir / "parec.log");
        // A pipe sink writes only while a stream plays.
        up_ = kind == SinkKind::Pipe ? recorder_ > 0
                                     : out.WaitFor([](const auto& s) { return s.size() > 4410; });
    }

    ~PrivateServer() {
        End(recorder_);
        Resume();
        End(server_);
    }

    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool Up() const { return up_; }

    // A server that no longer answers: SIGSTOP, as a hung server or a debugger leaves it.
    void Pause() const { Halt(server_); }
    // The output stands, the server answers: the recorder stops reading.
    void PauseRecorder() const { Halt(recorder_); }
    void ResumeRecorder() const { ::kill(recorder_, SIGCONT); }
    void Resume() const {
        if (server_ > 0) {
            ::kill(server_, SIGCONT);
        }
    }
    bool Suspend(bool on) const {
        return Run(std::string("pactl suspend-sink ") + kSink + (on ? " 1" : " 0"));
    }

    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

    template <class Condition> static bool WaitFor(Condition done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    // Stops the process and returns once it has stopped: the signal takes effect a moment
    // later, and a server that runs on meanwhile answers what it was asked.
    static void Halt(pid_t pid) {
        if (pid > 0 && ::kill(pid, SIGSTOP) == 0) {
            ::waitpid(pid, nullptr, WUNTRACED);
        }
    }

    // Runs argv with standard output into the file at output, standard error into log.
    static pid_t Spawn(const std::vector<std::string>& argv, const std::string& output,
                       const std::string& log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        pid_t pid = -1;
        if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    static void End(pid_t pid) {
        if (pid <= 0) {
            return;
        }
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 250; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    // Copies the pipe argv[1] to standard output at argv[2] bytes a second (the pipe sink
    // writes whenever the pipe has room), starting its clock afresh after a stop.
    static constexpr const char* kPacedReader = R"(
import os, sys, time
pipe, rate = os.open(sys.argv[1], os.O_RDONLY), int(sys.argv[2])
start, got = time.monotonic(), 0
while True:
    wait = start + got / rate - time.monotonic()
    if wait > 0:
        time.sleep(wait)
    elif wait < -0.1:
        start, got = time.monotonic(), 0
    block = os.read(pipe, rate // 100)
    if not block:
        break
    sys.stdout.buffer.write(block)
    sys.stdout.buffer.flush()
    got += len(block)
)";

    std::string socket_;
    pid_t server_ = -1;
    pid_t recorder_ = -1;
    bool up_ = false;

public:
    DiskOutput out;
};

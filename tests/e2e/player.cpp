// SPDX-License-Identifier: GPL-3.0-or-later
// The bare play chain of the sound library, driven from standard input.
//
// Usage: e2e_player SCRATCH_FILE [TEXT DOT_MS] [--every MS COUNT]
// Synthesises TEXT in the group form (Holdtone's) with dots of DOT_MS milliseconds at
// 700 Hz into SCRATCH_FILE, or, without TEXT, one E of the single-character form at 15 wpm
// (Backtone's). Connects the player as the programs do at start-up. With --every, plays the
// sound COUNT times, MS milliseconds apart, the first as soon as it is made, timed from the
// start of the process, as a learner's keys come right after a trainer opens. Then, per line:
//   play  plays the sound and answers "STAMP_NS TOOK_NS": the CLOCK_MONOTONIC time taken
//         right before the play call and the time the call took, in nanoseconds
//   stop  silences it, answering the same way

#include "Playback.h"
#include "ScratchFile.h"
#include "Sound.h"
#include "Wave.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr int kPitch = 700;            // Hz
constexpr double kSingleDot_ms = 80.0; // ms, 15 wpm

template <class Call> void Timed(Call call) {
    const auto before = std::chrono::steady_clock::now();
    call();
    const auto after = std::chrono::steady_clock::now();
    std::cout
        << std::chrono::duration_cast<std::chrono::nanoseconds>(before.time_since_epoch()).count()
        << ' ' << std::chrono::duration_cast<std::chrono::nanoseconds>(after - before).count()
        << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    int every_ms = 0;
    int count = 0;
    if (argc >= 4 && std::strcmp(argv[argc - 3], "--every") == 0) {
        every_ms = std::atoi(argv[argc - 2]);
        count = std::atoi(argv[argc - 1]);
        argc -= 3;
    }
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: e2e_player SCRATCH_FILE [TEXT DOT_MS] [--every MS COUNT]\n";
        return 64;
    }
    WaveBld::SetScratchFile(argv[1]);
    WaveBld::ConnectPlayer();
    WaveBld::ClipRef sound;
    if (argc == 4) {
        const std::string text = argv[2];
        sound = SoundBld::Sound().SoundGen(text.data(), static_cast<int>(text.size()),
                                           std::atof(argv[3]), kPitch);
    } else {
        sound = SoundBld::Sound().SoundGen('E', kSingleDot_ms, kPitch);
    }
    for (int k = 0; k < count; ++k) {
        std::this_thread::sleep_until(started + std::chrono::milliseconds(k * every_ms));
        WaveBld::Wave().PlayWave(sound);
    }
    WaveBld::Wave().SaveWave(sound);
    WaveBld::FinishSaving();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "play") {
            Timed([&sound] { WaveBld::Wave().PlayWave(sound); });
        } else if (line == "stop") {
            Timed([] { WaveBld::Wave().StopWave(); });
        }
    }
    return 0;
}

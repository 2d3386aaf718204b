// The bare play chain: one scratch file written once, then played on request.
//
// Usage: latency_player SCRATCH_FILE
// Each line "play" on standard input plays the file and answers with the
// CLOCK_MONOTONIC time, in nanoseconds, taken right before the play call.

#include "Sound.h"
#include "Wave.h"

#include <chrono>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: latency_player SCRATCH_FILE\n";
        return 64;
    }
    WaveBld::SetScratchFile(argv[1]);
    {
        SoundBld::Sound sound;
        sound.SoundGen('E', 80.0, 700.0); // one 80 ms dot, 15 wpm
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line != "play") {
            continue;
        }
        const auto before = std::chrono::steady_clock::now();
        WaveBld::Wave().PlayWave();
        const auto after = std::chrono::steady_clock::now();
        std::cout << std::chrono::duration_cast<std::chrono::nanoseconds>(before.time_since_epoch())
                         .count()
                  << ' '
                  << std::chrono::duration_cast<std::chrono::nanoseconds>(after - before).count()
                  << std::endl;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The WASAPI player alone, driven from standard input, for the checks and the benchmark that
// run it under Wine against a private sound server.
//
// Usage: wasapi_player IDLE_RELEASE_MS
// Says each report of the player as "usable 1 DETAIL" or "usable 0 DETAIL". Then, per line:
//   play E   plays one E at 15 wpm (Backtone's single-character form), 700 Hz
//   play T   plays one T at 10 wpm: a 360 ms dash to cut
//   stop     silences it
// and answers each with "ok" once the call has returned; "samples E" and "samples T" answer
// with the sound's samples instead, on one line.

#include "Sound.h"
#include "WasapiPlayer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

namespace {

constexpr double kPitch_Hz = 700.0;   // Hz
constexpr double kEDot_ms = 80.0;     // ms, 15 wpm
constexpr double kDashDot_ms = 120.0; // ms, 10 wpm

std::mutex out;

void Say(const std::string& line) {
    const std::lock_guard lock(out);
    std::cout << line << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wasapi_player IDLE_RELEASE_MS\n";
        return 64;
    }
    const WaveBld::ClipRef e = SoundBld::Sound().SoundGen('E', kEDot_ms, kPitch_Hz);
    const WaveBld::ClipRef t = SoundBld::Sound().SoundGen('T', kDashDot_ms, kPitch_Hz);
    const auto player = WaveBld::MakeWasapiPlayer(
        std::chrono::milliseconds(std::stoi(argv[1])), [](bool usable, const std::string& detail) {
            Say(std::string("usable ") + (usable ? "1 " : "0 ") + detail);
        });
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "samples E" || line == "samples T") {
            std::string all;
            for (const std::int16_t v : (line.back() == 'E' ? e : t)->samples) {
                all += std::to_string(v) + ' ';
            }
            Say(all);
            continue;
        }
        if (line == "play E") {
            player->Play(e);
        } else if (line == "play T") {
            player->Play(t);
        } else if (line == "stop") {
            player->Stop();
        } else {
            continue;
        }
        Say("ok");
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the largest synthesis the trainers ask for against a floor of bare sine calls.
// (a) SoundGen, group form, "00000" at 10 wpm and 700 Hz: 582,120 samples, file written.
// (b) The same number of sin calls with the same phase stepping into a preallocated buffer.
// Prints both medians; the last line is "synth_vs_sine_floor <ratio>".

#include "ScratchFile.h"
#include "Sound.h"
#include "Wave.h"

#include "TestFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRepeats = 21;
constexpr std::size_t kSamples = 582120;
constexpr double kDot_ms = 120.0; // 10 wpm
constexpr int kFrequency = 700;   // Hz

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double SynthOnce() {
    const auto start = Clock::now();
    WaveBld::Wave().SaveWave(SoundBld::Sound().SoundGen("00000", 5, kDot_ms, kFrequency));
    WaveBld::FinishSaving();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double FloorOnce(std::vector<std::int32_t>& buffer, std::int64_t& checksum) {
    const auto start = Clock::now();
    const double step = ((2 * kFrequency) * 3.141592653589793) / 44100;
    double phase = 0.0;
    for (std::int32_t& s : buffer) {
        phase = step + phase;
        s = static_cast<std::int32_t>(std::sin(phase) * 32736.0);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    checksum += buffer[kSamples / 3]; // keeps the loop from being optimised away
    return ms;
}

} // namespace

int main() {
    const TempDir dir;
    WaveBld::SetScratchFile(dir / "mem.wav");

    SynthOnce(); // warm-up; also checks the size of what is measured
    const auto fileBytes = std::filesystem::file_size(dir / "mem.wav");
    if (fileBytes != 44 + 2 * kSamples) {
        std::fprintf(stderr, "unexpected file size %ju\n", static_cast<std::uintmax_t>(fileBytes));
        return 1;
    }

    std::vector<std::int32_t> buffer(kSamples);
    std::int64_t checksum = 0;
    std::vector<double> synth, floor;
    for (int i = 0; i < kRepeats; ++i) {
        synth.push_back(SynthOnce());
        floor.push_back(FloorOnce(buffer, checksum));
    }

    const double synthMs = Median(synth);
    const double floorMs = Median(floor);
    std::printf("samples %zu, repeats %d, checksum %lld\n", kSamples, kRepeats,
                static_cast<long long>(checksum));
    std::printf("synth_with_file_write_median_ms %.3f\n", synthMs);
    std::printf("sine_floor_median_ms %.3f\n", floorMs);
    std::printf("synth_vs_sine_floor %.3f\n", synthMs / floorMs);
    return 0;
}

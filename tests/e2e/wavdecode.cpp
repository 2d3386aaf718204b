// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a trainer's scratch WAV file back into Morse: the tone and silence run
// lengths give every element exactly, the Morse table turns the patterns into text.
//
// Usage: e2e_wavdecode --wpm N --form group|single FILE
// Prints one line: text=<characters> point=<samples> samples=<count> runs=T<n>,S<n>,...
// Exit 1: the file is missing or not (yet) a complete WAV; exit 2: runs that are
// not Morse at that speed.

#include "Morse.h"
#include "WaveReading.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Zero samples inside a tone: its first sample, and rare ones where the sine crosses
// zero at a low ramp amplitude. Every real silence is far longer.
constexpr int kMaxInnerZeros = 16; // samples

struct Run {
    bool tone;
    int length; // samples
};

std::vector<Run> Runs(const std::vector<std::int16_t>& samples) {
    std::vector<Run> raw;
    for (std::int16_t s : samples) {
        const bool tone = s != 0;
        if (raw.empty() || raw.back().tone != tone) {
            raw.push_back({tone, 0});
        }
        ++raw.back().length;
    }
    std::vector<Run> runs;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        Run r = raw[i];
        // A short zero stretch with more audio after it belongs to a tone: the tone's
        // first sample, or a zero crossing of the sine at a low ramp amplitude.
        if (!r.tone && r.length <= kMaxInnerZeros && i + 1 < raw.size()) {
            r.tone = true;
        }
        if (!runs.empty() && runs.back().tone == r.tone) {
            runs.back().length += r.length;
        } else {
            runs.push_back(r);
        }
    }
    // A tone after a silence starts with a zero sample, so far counted in the silence.
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].tone && !runs[i - 1].tone) {
            --runs[i - 1].length;
            ++runs[i].length;
        }
    }
    return runs;
}

char FromPattern(const std::string& pattern) {
    for (int i = 0; i < SoundBld::kMixSize; ++i) {
        if (pattern == SoundBld::codeMix[i]) {
            return SoundBld::mix[i];
        }
    }
    return 0;
}

// A tone's last sample may truncate to zero and join the silence after it: one sample
// of slack each way. The single-character form's dash runs up to two samples over 3 dots.
bool NearTone(int length, int want) {
    return length >= want - 1 && length <= want + 2;
}
bool NearSilence(int length, int want) {
    return length >= want - 1 && length <= want + 1;
}

int Usage() {
    std::cerr << "usage: e2e_wavdecode --wpm N --form group|single FILE\n";
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    int wpm = 0;
    std::string form;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wpm") == 0 && i + 1 < argc) {
            wpm = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--form") == 0 && i + 1 < argc) {
            form = argv[++i];
        } else {
            path = argv[i];
        }
    }
    if (wpm <= 0 || (form != "group" && form != "single") || path.empty()) {
        return Usage();
    }
    // The dot length as the trainers compute it, in double precision.
    const double dPoint_ms = 60000.0 / (wpm * 50);
    const int nPoint = static_cast<int>(44100 * dPoint_ms / 1000.0);

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples;
    if (!in.good() && !in.eof()) {
        return 1;
    }
    if (!TestCommon::DecodeWave(bytes.data(), bytes.size(), samples)) {
        return 1;
    }

    const std::vector<Run> runs = Runs(samples);
    std::string text;
    std::string pattern;
    std::ostringstream listing;
    std::string fault;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        listing << (i ? "," : "") << (r.tone ? 'T' : 'S') << r.length;
        if (r.tone) {
            if (NearTone(r.length, nPoint)) {
                pattern += '.';
            } else if (NearTone(r.length, 3 * nPoint)) {
                pattern += '-';
            } else {
                fault = "tone of " + std::to_string(r.length) + " samples";
            }
            continue;
        }
        const bool last = i + 1 == runs.size();
        int dots = 0;
        for (int d : {1, 3, 7}) {
            if (NearSilence(r.length, d * nPoint)) {
                dots = d;
            }
        }
        if (dots == 0 || (dots == 7 && form == "single")) {
            fault = "silence of " + std::to_string(r.length) + " samples";
        }
        if (dots >= 3 || (last && form == "single")) {
            const char c = FromPattern(pattern);
            if (c == 0) {
                fault = "pattern " + pattern;
            }
            text += c;
            pattern.clear();
            if (dots == 7) {
                text += ' ';
            }
        }
    }
    if (!pattern.empty()) {
        fault = "no silence after " + pattern;
    }
    std::cout << "text=" << text << " point=" << nPoint << " samples=" << samples.size()
              << " runs=" << listing.str() << '\n';
    if (!fault.empty()) {
        std::cerr << "not Morse at " << wpm << " wpm: " << fault << '\n';
        return 2;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the scratch file a trainer writes for TEXT, through the sound library's own
// synthesis and writer, so a file another build made can be compared with it byte for byte.
//
// Usage: e2e_wavsynth --form group|single --dot-ms MS --pitch HZ TEXT FILE
// group: Holdtone's form of a group of characters; single: Backtone's form of one character.

#include "ScratchFile.h"
#include "Sound.h"
#include "Wave.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 9 || std::strcmp(argv[1], "--form") != 0 || std::strcmp(argv[3], "--dot-ms") != 0 ||
        std::strcmp(argv[5], "--pitch") != 0) {
        std::cerr << "usage: e2e_wavsynth --form group|single --dot-ms MS --pitch HZ TEXT FILE\n";
        return 64;
    }
    const std::string form = argv[2];
    const double dot_ms = std::atof(argv[4]);
    const int pitch_Hz = std::atoi(argv[6]);
    const std::string text = argv[7];
    WaveBld::ClipRef sound;
    if (form == "group") {
        sound = SoundBld::Sound().SoundGen(text.data(), static_cast<int>(text.size()), dot_ms,
                                           pitch_Hz);
    } else if (form == "single" && text.size() == 1) {
        sound = SoundBld::Sound().SoundGen(text[0], dot_ms, pitch_Hz);
    } else {
        std::cerr << "e2e_wavsynth: the single form takes one character\n";
        return 64;
    }
    WaveBld::SetScratchFile(argv[8]);
    WaveBld::Wave().SaveWave(sound);
    WaveBld::FinishSaving();
    return 0;
}

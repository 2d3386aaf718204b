// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop start of Backtone's scratch file in a process of its own, for the tests that
// start it as another user: sets the file up, saves one sound of argv[1]'s level (441
// samples) and prints where the file went.

#include "ScratchFile.h"
#include "Wave.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LEVEL\n", argv[0]);
        return 2;
    }
    WaveBld::UseScratchFile("backtone", "smb.wav", true);
    auto sound = std::make_shared<WaveBld::Clip>();
    sound->samples.assign(441, static_cast<std::int16_t>(std::atoi(argv[1])));
    WaveBld::Wave().SaveWave(sound);
    WaveBld::FinishSaving();
    std::fputs(WaveBld::ScratchFile().c_str(), stdout);
    return 0;
}

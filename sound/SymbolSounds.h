// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Sounds of single characters, each made once for the speed and pitch in use: a key then
// hands its sound to the player without waiting for synthesis, which takes up to a few ms
// for a long character. A new speed or pitch starts afresh.

#include "Clip.h"

#include <array>
#include <string_view>

namespace SoundBld {

class SymbolSounds {
public:
    // The single-character sound of symbol at this dot length (ms) and pitch (Hz): the one
    // made before, else made now.
    WaveBld::ClipRef Get(char symbol, double dPoint_ms, double frequency);

    // Makes the sound of the first of symbols not yet made at this dot length and pitch;
    // false once every one is made. One sound per call, so a window that calls it between
    // events stays responsive.
    bool MakeNext(std::string_view symbols, double dPoint_ms, double frequency);

private:
    void Use(double dPoint_ms, double frequency);

    double dPoint_ms_ = 0.0; // ms
    double frequency_ = 0.0; // Hz
    std::array<WaveBld::ClipRef, 256> made_{};
};

} // namespace SoundBld

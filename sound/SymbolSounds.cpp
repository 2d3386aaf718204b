// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbolSounds.h"

#include "Sound.h"

namespace SoundBld {

namespace {

// Keeps one clip per byte value at a single dot length and pitch; Get and MakeNext both go through
// Use first, which empties the table when either setting differs, so no clip from old settings is
// returned.
std::size_t Slot(char symbol) {
    // A negative char would otherwise convert to a huge index.
    return static_cast<unsigned char>(symbol);
}

} // namespace

void SymbolSounds::Use(double dPoint_ms, double frequency) {
    if (dPoint_ms != dPoint_ms_ || frequency != frequency_) {
        made_.fill(nullptr);
        dPoint_ms_ = dPoint_ms;
        frequency_ = frequency;
    }
}

WaveBld::ClipRef SymbolSounds::Get(char symbol, double dPoint_ms, double frequency) {
    Use(dPoint_ms, frequency);
    WaveBld::ClipRef& made = made_[Slot(symbol)];
    if (!made) {
        // A fresh synthesis for each: the sound depends on nothing but its arguments.
        made = Sound().SoundGen(symbol, dPoint_ms, frequency);
    }
    return made;
}

bool SymbolSounds::MakeNext(std::string_view symbols, double dPoint_ms, double frequency) {
    Use(dPoint_ms, frequency);
    // For "AAB" successive calls make A, then B, then return false.
    for (const char symbol : symbols) {
        if (!made_[Slot(symbol)]) {
            Get(symbol, dPoint_ms, frequency);
            return true;
        }
    }
    return false;
}

} // namespace SoundBld

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Morse.h"

#include <array>

namespace SoundBld {

const char mix[kMixSize] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N',
                            'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '0', '1',
                            '2', '3', '4', '5', '6', '7', '8', '9', '/', '?', '=', '.', ',', '*'};

// The letters, digits and punctuation carry their international patterns; '*' carries the
// pattern of the plus sign and serves as the end-of-exercise signal.
const char* const codeMix[kMixSize] = {
    ".-",    "-...",   "-.-.",  "-..",    ".",      "..-.",  "--.",   "....",  "..",
    ".---",  "-.-",    ".-..",  "--",     "-.",     "---",   ".--.",  "--.-",  ".-.",
    "...",   "-",      "..-",   "...-",   ".--",    "-..-",  "-.--",  "--..",  "-----",
    ".----", "..---",  "...--", "....-",  ".....",  "-....", "--...", "---..", "----.",
    "-..-.", "..--..", "-...-", ".-.-.-", "--..--", ".-.-."};

const char* FindPattern(char c) {
    for (int i = 0; i < kMixSize; ++i) {
        if (mix[i] == c) {
            return codeMix[i];
        }
    }
    return nullptr;
}

std::string NormaliseSymbols(std::string_view text) {
    std::array<bool, kValidChar.size()> found{};
    for (char c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        const auto slot = kValidChar.find(c);
        if (slot != std::string_view::npos) {
            found[slot] = true;
        }
    }
    std::string symbols;
    for (std::size_t i = 0; i < kValidChar.size(); ++i) {
        if (found[i]) {
            symbols += kValidChar[i];
        }
    }
    return symbols;
}

} // namespace SoundBld

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Morse.h"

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

} // namespace SoundBld

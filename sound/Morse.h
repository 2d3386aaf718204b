// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Morse alphabet both trainers sound, and the symbol set they train.

#include <string>
#include <string_view>

namespace SoundBld {

inline constexpr int kMixSize = 42;

// mix[i] sounds as codeMix[i]; the two arrays are the whole table.
extern const char mix[kMixSize];
extern const char* const codeMix[kMixSize];

// The pattern of c ("." dot, "-" dash), or nullptr when c has none.
// Exact byte comparison: lower-case letters and the space have no pattern.
const char* FindPattern(char c);

// The 40 characters a training set may hold, in the order normalisation keeps.
inline constexpr std::string_view kValidChar = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/=";

// The end-of-exercise signal both trainers play on Stop.
inline constexpr char kEndSignal = '*';

// Turns any text into a training set: each symbol of kValidChar found in the
// text (a-z counted as A-Z) once, in kValidChar order; everything else drops out.
// Bytes of 0x80 and above never match, so UTF-8 text can be passed as is.
std::string NormaliseSymbols(std::string_view text);

} // namespace SoundBld

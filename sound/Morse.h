// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Morse alphabet both trainers sound.

namespace SoundBld {

inline constexpr int kMixSize = 42;

// mix[i] sounds as codeMix[i]; the two arrays are the whole table.
extern const char mix[kMixSize];
extern const char* const codeMix[kMixSize];

// The pattern of c ("." dot, "-" dash), or nullptr when c has none.
// Exact byte comparison: lower-case letters and the space have no pattern.
const char* FindPattern(char c);

// The end-of-exercise signal both trainers play on Stop.
inline constexpr char kEndSignal = '*';

} // namespace SoundBld

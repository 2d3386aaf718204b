// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The setting choices both trainers offer: the items their combo boxes list and
// what the item at each position means.

#include <QStringList>
#include <optional>

namespace Shell {

// "   OFF", "  1 min", "  5 min", "10 min" ... "30 min".
QStringList TimeLimitItems();
// Seconds of the limit at index (0: no limit); nothing when index names no item.
std::optional<int> TimeLimit_s(int index);

// "500 Hz" to "950 Hz" in steps of 50.
QStringList PitchItems();
// Hz of the pitch at index; nothing when index names no item.
std::optional<double> Pitch_Hz(int index);

constexpr int kSlowestWpm = 10; // the first item of both speed boxes

// Every whole speed from kSlowestWpm to fastestWpm, in plain decimal.
QStringList SpeedItems(int fastestWpm);
// ms, the dot length at a speed of wpm words per minute: a word is 50 dot lengths.
double Dot_ms(double wpm);
// ms, the dot length of the speed at index of SpeedItems(fastestWpm); nothing when index
// names no item.
std::optional<double> SpeedDot_ms(int index, int fastestWpm);

} // namespace Shell

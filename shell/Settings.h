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

// Every whole speed from firstWpm to lastWpm, in plain decimal.
QStringList SpeedItems(int firstWpm, int lastWpm);

} // namespace Shell

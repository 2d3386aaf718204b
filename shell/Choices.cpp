// SPDX-License-Identifier: GPL-3.0-or-later
#include "Choices.h"

#include <array>

namespace Shell {

namespace {

// Each row ties an item's text to its seconds, so TimeLimitItems and TimeLimit_s cannot drift
// apart; a row's position is its index in both.
struct TimeLimit {
    const char* item;
    int seconds;
};

// The size must match the rows: a missing one would be filled with null text and 0 seconds, which
// reads as no limit.
constexpr std::array<TimeLimit, 8> kTimeLimits{{{"   OFF", 0},
                                                {"  1 min", 60},
                                                {"  5 min", 300},
                                                {"10 min", 600},
                                                {"15 min", 900},
                                                {"20 min", 1200},
                                                {"25 min", 1500},
                                                {"30 min", 1800}}};

constexpr int kLowestPitch_Hz = 500;
constexpr int kPitchStep_Hz = 50;
constexpr int kPitches = 10; // 500 to 950 Hz

} // namespace

QStringList TimeLimitItems() {
    QStringList items;
    for (const TimeLimit& limit : kTimeLimits) {
        items << QString::fromLatin1(limit.item);
    }
    return items;
}

// Nothing differs from 0 here: index 0 gives 0, no limit, while -1 or 8 gives nothing.
std::optional<int> TimeLimit_s(int index) {
    if (index < 0 || index >= int(kTimeLimits.size())) {
        return std::nullopt;
    }
    return kTimeLimits[std::size_t(index)].seconds;
}

QStringList PitchItems() {
    QStringList items;
    for (int i = 0; i < kPitches; ++i) {
        items << QStringLiteral("%1 Hz").arg(kLowestPitch_Hz + kPitchStep_Hz * i);
    }
    return items;
}

// Must use the same steps as PitchItems: index 2 is 500 + 50 * 2 = 600.
std::optional<double> Pitch_Hz(int index) {
    if (index < 0 || index >= kPitches) {
        return std::nullopt;
    }
    return double(kLowestPitch_Hz) + double(kPitchStep_Hz) * index;
}

// Empty when fastestWpm is below kSlowestWpm.
QStringList SpeedItems(int fastestWpm) {
    QStringList items;
    for (int wpm = kSlowestWpm; wpm <= fastestWpm; ++wpm) {
        items << QString::number(wpm);
    }
    return items;
}

// At 20 wpm, 60000 / (20 * 50) = 60 ms. wpm must not be zero.
double Dot_ms(double wpm) {
    constexpr double kDotsPerWord = 50;
    return 60000.0 / (wpm * kDotsPerWord);
}

// With fastestWpm 40 the last index is 30, which gives 40 wpm and 30 ms.
std::optional<double> SpeedDot_ms(int index, int fastestWpm) {
    if (index < 0 || index > fastestWpm - kSlowestWpm) {
        return std::nullopt;
    }
    return Dot_ms(kSlowestWpm + index);
}

} // namespace Shell

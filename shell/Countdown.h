// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The countdown display both windows show: minutes, a blinking separator, seconds.

#include <QString>

class QLabel;

namespace Shell {

constexpr int kCountdown_ms = 1000; // timer1: one second of the countdown
constexpr int kBlink_ms = 500;      // timer2: half a period of the separator's blink

// The three labels as a form built them, showing "00", ":" and "00", made ready to count
// down. The minutes label stays two digits wide: the colon the countdown appends to the
// minutes stays hidden, and the separator lblT alone shows (and blinks) the colon.
void SetUpCountdown(QLabel* lblMin, QLabel* lblT, QLabel* lblSec);

// n with a leading zero below 10: 7 -> "07", 42 -> "42".
QString TwoDigits(int n);

// One second of the countdown: second - 1, split into min and sec and shown as
// "MM:" in lblMin and "SS" in lblSec. True when it has reached 0:00.
bool CountdownTick(int& second, int& min, int& sec, QLabel* lblMin, QLabel* lblSec);

// Half a period of the separator's blink: t2 0 shows ":", t2 1 shows a blank.
void BlinkTick(int& t2, QLabel* lblT);

} // namespace Shell

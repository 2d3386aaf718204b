// SPDX-License-Identifier: GPL-3.0-or-later
#include "Countdown.h"

#include "Accessibility.h"
#include "ControlSetUp.h"
#include "Fonts.h"
#include "Palette.h"

#include <QLabel>

namespace Shell {

namespace {

// Lays out the countdown's three labels and advances them. The caller owns the counters and passes
// them by reference: CountdownTick derives minutes and seconds anew from the total at each call,
// while BlinkTick flips the separator independently of it.
constexpr double kDigits_pt = 22.2; // the countdown's digits and its separator

} // namespace

void SetUpCountdown(QLabel* lblMin, QLabel* lblT, QLabel* lblSec) {
    const QFont digits = MakeFont(Face::Mono, kDigits_pt);
    const QString none = QStringLiteral("00");
    SetUpLabel(lblMin, none, 242, 30, digits);
    // Fixed at the width of "00", so the colon in a later "05:" is cut off.
    lblMin->setFixedSize(lblMin->fontMetrics().horizontalAdvance(none), lblMin->height());
    SetUpLabel(lblT, QStringLiteral(":"), 294, 27, MakeFont(Face::Mono, kDigits_pt, true));
    SetUpLabel(lblSec, none, 321, 29, digits);
    for (QLabel* label : {lblMin, lblT, lblSec}) {
        SetTextColour(label, Black);
    }
    NameCountdown(lblMin, lblT, lblSec);
}

QString TwoDigits(int n) {
    // 2 is a minimum width: 100 stays "100".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool CountdownTick(int& second, int& min, int& sec, QLabel* lblMin, QLabel* lblSec) {
    // Expects second to be at least 1. From 61 it goes to 60, shown as "01:" and "00", and returns
    // false; from 1 it reaches 0 and returns true.
    second = second - 1;
    sec = second % 60;
    min = second / 60;
    lblSec->setText(TwoDigits(sec));
    lblMin->setText(TwoDigits(min) + QStringLiteral(":"));
    return sec == 0 && min == 0;
}

void BlinkTick(int& t2, QLabel* lblT) {
    // t2 names what this call shows, and is then set for the next one.
    if (t2 == 0) {
        t2 = 1;
        lblT->setText(QStringLiteral(":"));
    } else {
        t2 = 0;
        lblT->setText(QStringLiteral(" "));
    }
}

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Countdown.h"

#include "Accessibility.h"

#include <QLabel>

namespace Shell {

// Shows the time left and the blinking separator, with the counters kept by the caller; set-up
// must come before the first tick, as it measures the minutes without their colon.
void SetUpCountdown(QLabel* lblMin, QLabel* lblT, QLabel* lblSec) {
    lblMin->setFixedSize(lblMin->fontMetrics().horizontalAdvance(lblMin->text()), lblMin->height());
    NameCountdown(lblMin, lblT, lblSec);
}

QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Expects second to be at least 1: 61 becomes 60, shown as "01:" and "00"; 1 becomes 0 and returns
// true.
bool CountdownTick(int& second, int& min, int& sec, QLabel* lblMin, QLabel* lblSec) {
    second = second - 1;
    sec = second % 60;
    min = second / 60;
    lblSec->setText(TwoDigits(sec));
    lblMin->setText(TwoDigits(min) + QStringLiteral(":"));
    return sec == 0 && min == 0;
}

void BlinkTick(int& t2, QLabel* lblT) {
    if (t2 == 0) {
        t2 = 1;
        lblT->setText(QStringLiteral(":"));
    } else {
        t2 = 0;
        lblT->setText(QStringLiteral(" "));
    }
}

} // namespace Shell

#pragma once

// Colours of single controls, and the texts both windows show the same way:
// the normalised training set and the countdown display.

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace Shell {

// Gives w its own text colour; a disabled w keeps its greyed text unless whenDisabled.
// Other colours stay inherited from the parent.
void SetTextColour(QWidget* w, const QColor& colour, bool whenDisabled = true);
// Gives w its own background colour for edit fields and buttons.
void SetBaseColour(QWidget* w, const QColor& colour);

// The symbols of text, each once, in symbol-set order (a-z count as A-Z).
QString Normalise(const QString& text);

// n with a leading zero below 10: 7 -> "07", 42 -> "42".
QString TwoDigits(int n);

// One second of the countdown: second - 1, split into min and sec and shown as
// "MM:" in lblMin and "SS" in lblSec. True when it has reached 0:00.
bool CountdownTick(int& second, int& min, int& sec, QLabel* lblMin, QLabel* lblSec);

// Half a period of the separator's blink: t2 0 shows ":", t2 1 shows a blank.
void BlinkTick(int& t2, QLabel* lblT);

} // namespace Shell

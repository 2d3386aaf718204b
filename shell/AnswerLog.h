// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A log of answer groups whose lines break only at the blanks between groups.

#include <QChar>
#include <QColor>
#include <QString>

class QTextEdit;

namespace Shell {

// An invisible character that allows no line break on either side of it.
inline constexpr QChar kWordJoiner(0x2060);

// Appends text at the end of box in the given colour, as the continuation of the
// group that the box's text ends with (unless that ends with a blank). Where the
// line-break rules would let a line end inside the group (after "/", for one), a
// word joiner goes in, so a group is never split over two lines.
void AppendUnbroken(QTextEdit* box, const QString& text, const QColor& colour);

} // namespace Shell

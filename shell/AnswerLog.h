// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A log of answer groups whose lines break only at the blanks between groups.

#include <QColor>
#include <QString>

class QTextEdit;

namespace Shell {

// Appends text at the end of box in the given colour, as the continuation of the
// group that the box's text ends with (unless that ends with a blank). Where a line
// would end inside a group (after "/", for one, which the line-break rules allow), the
// whole group starts the next line instead: a line break goes in before it. So a group
// is never split over two lines, and the text holds only what shows: what is copied
// from the box, or read out of it, is the visible text.
void AppendUnbroken(QTextEdit* box, const QString& text, const QColor& colour);

} // namespace Shell

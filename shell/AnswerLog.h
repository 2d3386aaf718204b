// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The answer log: coloured answers appended at the end, laid out so that an answer costs as
// much with a long log as with a short one.

#include <QColor>
#include <QList>
#include <QString>

class QLineEdit;
class QTextEdit;

namespace Shell {

// Appends text at the end of the log box in the given colour and scrolls to it. Each line
// that shows is a paragraph of its own: where a line wraps, a paragraph break goes in, so
// an append lays out only the last line, however long the log. The lines show as they
// would in one wrapped paragraph (the breaks are found again when the box's width
// changes). In a LogBox those breaks are never part of the text: copied or read out, it
// is the text as appended. A selection in the box stays as it is: appended text does not
// join it.
void AppendLogged(QTextEdit* box, const QString& text, const QColor& colour);

// As AppendLogged, and no group is split over two lines: where a line would end inside a
// group (after "/", for one, which the line-break rules allow), the whole group starts the
// next line instead. Groups end at blanks.
void AppendUnbroken(QTextEdit* box, const QString& text, const QColor& colour);

// Copy (Ctrl+C) pressed in the answer box copies the selection of the log last selected in,
// when it still has one and the answer box has none: the mouse selects in a log without
// taking the focus from the answer box, where the keys go. Call after the window has
// installed its own event filter on answerBox.
void CopyFromLogs(QLineEdit* answerBox, const QList<QTextEdit*>& logs);

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The answer log's text as it was written. The log puts a paragraph break in wherever a
// line wraps (AnswerLog.h), so that an answer lays out one short paragraph; those breaks
// are the log's own and never part of its text: here they are found, left out of the
// text, and positions are carried between the document and the text without them.

#include <QString>
#include <QTextFormat>

class QTextBlock;
class QTextDocument;

namespace Shell {

// Block format property of a paragraph that starts where a line wrapped.
inline constexpr int kWrapped = QTextFormat::UserProperty;

// True when block starts where the line before it wrapped.
bool StartsWrapped(const QTextBlock& block);

// The document's text without the breaks put in where lines wrap; other paragraph breaks
// read as line ends.
QString WrittenText(const QTextDocument* log);

// The place in the written text of a position in the document. A position just before
// a wrap break and the one just after it are the same place.
int WrittenOffset(const QTextDocument* log, int position);

// The position in the document of a place in the written text: at a wrap, the start of
// the next line.
int DocumentPosition(const QTextDocument* log, int offset);

// Takes out every break put in where a line wrapped: one paragraph per run of answers.
void Rejoin(QTextDocument* log);

} // namespace Shell

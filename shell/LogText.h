// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The answer log's text as it was written. The log puts a paragraph break in wherever a
// line wraps (AnswerLog.h), so that an answer lays out one short paragraph; those breaks
// are the log's own and never in its text. The text is kept beside the document, with
// where the breaks went, so that reading it or carrying a position between the document
// and the text costs the same however long the log.

#include <QList>
#include <QObject>
#include <QString>
#include <QTextFormat>

class QTextBlock;
class QTextDocument;

namespace Shell {

// Block format property of a paragraph that starts where a line wrapped.
inline constexpr int kWrapped = QTextFormat::UserProperty;

// True when block starts where the line before it wrapped.
bool StartsWrapped(const QTextBlock& block);

// Takes out every break put in where a line wrapped: one paragraph per run of answers.
void Rejoin(QTextDocument* log);

// A log document's text without the breaks put in where lines wrap; other paragraph
// breaks read as line ends. It follows each change of the document: text added at the end
// and a wrap break put in cost what they add; any other change reads the whole document.
class LogText final : public QObject {
    Q_OBJECT

public:
    // The text of log, kept from the first call on (a child of log).
    static const LogText& Of(QTextDocument* log);

    const QString& Text() const { return text_; }

    // The place in the text of a position in the document. A position just before a wrap
    // break and the one just after it are the same place.
    int WrittenOffset(int position) const;

    // The position in the document of a place in the text: at a wrap, the start of the
    // next line.
    int DocumentPosition(int offset) const;

private:
    explicit LogText(QTextDocument* log);

    // Takes in a change of the document: at from, removed characters gave way to added.
    void Follow(int from, int removed, int added);
    // True when the character at position is a wrap break.
    bool WrapAt(int position) const;
    void ReadAll();

    QTextDocument* log_;
    QString text_;
    QList<int> wraps_; // where each wrapped line starts in text_, in order
};

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a rich text box back as the lines it shows.

#include <QAbstractTextDocumentLayout>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace TestCommon {

// Each line the document shows, in order, as the text on it: paragraph breaks and line
// separators left out, the blanks a line ends with kept.
inline QStringList ShownLines(QTextDocument* document) {
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        document->documentLayout()->blockBoundingRect(block); // lays the block out
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        }
    }
    return lines;
}

// The lines the document's text would show as a single paragraph, at the same width, in
// the same font and wrapping.
inline QStringList OneParagraphLines(QTextDocument* document) {
    QTextDocument whole;
    whole.setDefaultFont(document->defaultFont());
    whole.setDefaultTextOption(document->defaultTextOption());
    whole.setDocumentMargin(document->documentMargin());
    whole.setTextWidth(document->textWidth());
    whole.setPlainText(document->toPlainText().remove(QChar('\n')));
    return ShownLines(&whole);
}

} // namespace TestCommon

// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnswerLog.h"

#include "Controls.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace Shell {

namespace {

// Where a group ends: the blank after it, or a line break put in before the next one.
bool EndsGroup(QChar c) {
    return c == QChar(' ') || c == QChar(QChar::LineSeparator);
}

// Position in block's text of the first group that a line of the laid-out block starts
// inside, or -1 when every line starts at a group (or the group is longer than a line).
int SplitGroup(const QTextBlock& block) {
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    for (int i = 1; i < layout->lineCount(); ++i) {
        const int start = layout->lineAt(i).textStart();
        if (start == 0 || EndsGroup(text.at(start - 1))) {
            continue;
        }
        int group = start - 1;
        while (group > 0 && !EndsGroup(text.at(group - 1))) {
            --group;
        }
        if (group > layout->lineAt(i - 1).textStart()) {
            return group;
        }
    }
    return -1;
}

} // namespace

void AppendUnbroken(QTextEdit* box, const QString& text, const QColor& colour) {
    AppendColoured(box, text, colour);
    QTextDocument* log = box->document();
    const QTextBlock block = log->lastBlock();
    // Each pass moves one split group to the next line, and the lines after it with it.
    // Laying out can narrow the box (its scroll bar appears): then it is checked again.
    for (;;) {
        const qreal width = log->textWidth();
        log->documentLayout()->blockBoundingRect(block); // lays the block out
        const int group = SplitGroup(block);
        if (group >= 0) {
            QTextCursor cursor(log);
            cursor.setPosition(block.position() + group);
            cursor.insertText(QString(QChar(QChar::LineSeparator)));
        } else if (log->textWidth() == width) {
            break;
        }
    }
    QScrollBar* bar = box->verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace Shell

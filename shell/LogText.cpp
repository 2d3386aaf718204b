// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace Shell {

bool StartsWrapped(const QTextBlock& block) {
    // The property reads false where it was not set, so such a paragraph counts as a written line
    // break.
    return block.blockFormat().boolProperty(kWrapped);
}

QString WrittenText(const QTextDocument* log) {
    QString text;
    text.reserve(log->characterCount());
    for (QTextBlock block = log->begin(); block.isValid(); block = block.next()) {
        if (block != log->begin() && !StartsWrapped(block)) {
            text += QChar('\n');
        }
        text += block.text();
    }
    return text;
}

// Written "abcdef" wrapped after "abc" is held as "abc", a break, "def": position 4, the start of
// "def", gives 4 - 1 = 3. Position 3, the end of "abc", gives 3 too.
int WrittenOffset(const QTextDocument* log, int position) {
    int breaks = 0;
    for (QTextBlock block = log->begin().next(); block.isValid() && block.position() <= position;
         block = block.next()) {
        breaks += StartsWrapped(block) ? 1 : 0;
    }
    return position - breaks;
}

// An offset at a wrap goes to the start of the wrapped line: in "abc", "def", 3 < 4 - 1 fails, so
// 3 becomes 4, while 2 stays 2.
int DocumentPosition(const QTextDocument* log, int offset) {
    int breaks = 0;
    for (QTextBlock block = log->begin().next(); block.isValid(); block = block.next()) {
        if (!StartsWrapped(block)) {
            continue;
        }
        // Where the block starts in the written text: its position less the breaks up to
        // and including its own.
        if (offset < block.position() - (breaks + 1)) {
            break;
        }
        ++breaks;
    }
    return offset + breaks;
}

void Rejoin(QTextDocument* log) {
    QTextCursor cursor(log);
    cursor.beginEditBlock();
    for (QTextBlock block = log->lastBlock(); block.isValid(); block = block.previous()) {
        if (StartsWrapped(block)) {
            cursor.setPosition(block.position());
            // The break is the character just before the block's first.
            cursor.deletePreviousChar();
        }
    }
    cursor.endEditBlock();
}

} // namespace Shell

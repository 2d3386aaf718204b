// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnswerLog.h"

#include "Controls.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>

namespace Shell {

void AppendUnbroken(QTextEdit* box, const QString& text, const QColor& colour) {
    // The break rules look at neighbours, so they are applied to the whole group:
    // its part already in the box (after the last blank) followed by text.
    const QString shown = box->document()->lastBlock().text();
    const qsizetype blank = shown.lastIndexOf(QChar(' '));
    const QString before = shown.mid(blank + 1);
    const QString group = before + text;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, group);
    QString joined;
    joined.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype at = before.size() + i;
        if (at > 0 && !group.at(at - 1).isSpace() && !group.at(at).isSpace()) {
            breaks.setPosition(at);
            if (breaks.isAtBoundary()) {
                joined += kWordJoiner;
            }
        }
        joined += text.at(i);
    }
    AppendColoured(box, joined, colour);
}

} // namespace Shell

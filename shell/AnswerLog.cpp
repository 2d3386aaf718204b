// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnswerLog.h"

#include "Controls.h"
#include "LogText.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace Shell {

namespace {

// Full reflows one append may do when the width keeps changing (a scroll bar that comes
// and goes as the lines change): past that the lines stay as they are.
constexpr int kMostReflows = 2;

// Position in block's text where its second line must start, or -1 when it is one line.
// With wholeGroups, a line that would start inside a group starts at the group instead
// (unless the group is longer than a line).
int SecondLine(const QTextBlock& block, bool wholeGroups) {
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() < 2) {
        return -1;
    }
    const int start = layout->lineAt(1).textStart();
    if (!wholeGroups) {
        return start;
    }
    const QString text = block.text();
    int group = start;
    while (group > 0 && text.at(group - 1) != QChar(' ')) {
        --group;
    }
    return group > 0 ? group : start;
}

void BreakAt(QTextDocument* log, int position) {
    QTextCursor cursor(log);
    cursor.setPosition(position);
    QTextBlockFormat wrapped = cursor.blockFormat();
    wrapped.setProperty(kWrapped, true);
    cursor.insertBlock(wrapped, cursor.charFormat());
}

// Dynamic properties of a log's document: the width its lines were found at (px), and
// whether its groups are kept whole.
constexpr char kWrapWidth[] = "logWrapWidth";
constexpr char kWholeGroups[] = "logWholeGroups";

// True while the lines of a log are being found: the changes of size that causes are not
// news.
bool breaking = false;

// Breaks block, and each paragraph after it, into paragraphs of one line each. When laying
// out changes the box's width (its scroll bar appears), every line is found again.
void BreakLines(QTextDocument* log, QTextBlock block) {
    const bool wholeGroups = log->property(kWholeGroups).toBool();
    const bool outer = !breaking;
    breaking = true;
    int reflows = 0;
    while (block.isValid()) {
        const qreal width = log->textWidth();
        log->documentLayout()->blockBoundingRect(block); // lays the block out
        if (log->textWidth() != width && reflows < kMostReflows) {
            ++reflows;
            Rejoin(log);
            block = log->firstBlock();
            continue;
        }
        const int line = SecondLine(block, wholeGroups);
        if (line <= 0) {
            block = block.next();
            continue;
        }
        const int position = block.position() + line;
        BreakAt(log, position);
        block = log->findBlock(position);
    }
    log->setProperty(kWrapWidth, log->textWidth());
    breaking = !outer;
}

// Finds every line again when the width has changed since they were found: the box's
// scroll bar came or went after an append, or the box was resized.
void FollowWidth(QTextDocument* log) {
    if (breaking || log->property(kWrapWidth).toReal() == log->textWidth()) {
        return;
    }
    Rejoin(log);
    BreakLines(log, log->firstBlock());
}

// A place in the log that text inserted exactly there does not move.
QTextCursor Pin(QTextDocument* log, int position) {
    QTextCursor pin(log);
    pin.setPosition(position);
    pin.setKeepPositionOnInsert(true);
    return pin;
}

void Append(QTextEdit* box, const QString& text, const QColor& colour, bool wholeGroups) {
    QTextDocument* log = box->document();
    if (!log->property(kWrapWidth).isValid()) {
        QObject::connect(log->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                         log, [log] { FollowWidth(log); });
    }
    log->setProperty(kWholeGroups, wholeGroups);
    // A selection that reaches the end would take in each answer appended: its ends are
    // pinned where they are.
    const QTextCursor shown = box->textCursor();
    const QTextCursor anchor = Pin(log, shown.anchor());
    const QTextCursor position = Pin(log, shown.position());
    AppendColoured(box, text, colour);
    FollowWidth(log);
    BreakLines(log, log->lastBlock());
    if (shown.hasSelection()) {
        QTextCursor kept(log);
        kept.setPosition(anchor.position());
        kept.setPosition(position.position(), QTextCursor::KeepAnchor);
        box->setTextCursor(kept);
    }
    QScrollBar* bar = box->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// Takes Copy from the answer box for the log last selected in.
class LogCopier final : public QObject {
public:
    LogCopier(QLineEdit* answerBox, const QList<QTextEdit*>& logs)
        : QObject(answerBox), answerBox_(answerBox) {
        for (QTextEdit* log : logs) {
            connect(log, &QTextEdit::selectionChanged, this, [this, log] {
                if (log->textCursor().hasSelection()) {
                    selected_ = log;
                }
            });
        }
        answerBox->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) || !selected_ ||
            !selected_->textCursor().hasSelection() || answerBox_->hasSelectedText()) {
            return QObject::eventFilter(watched, event);
        }
        selected_->copy();
        return true;
    }

private:
    QLineEdit* answerBox_;
    QPointer<QTextEdit> selected_;
};

} // namespace

void CopyFromLogs(QLineEdit* answerBox, const QList<QTextEdit*>& logs) {
    new LogCopier(answerBox, logs); // owned by the answer box
}

void AppendLogged(QTextEdit* box, const QString& text, const QColor& colour) {
    Append(box, text, colour, false);
}

void AppendUnbroken(QTextEdit* box, const QString& text, const QColor& colour) {
    Append(box, text, colour, true);
}

} // namespace Shell

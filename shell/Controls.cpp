// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include "Accessibility.h"
#include "Letters.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace Shell {

// Brings user input into the boxes in a controlled form and updates what the labels and the answer
// log show. For the training set, plain typing, pasted or dropped text and simple input-method
// commits all end in InsertLimited, which upper-cases them and cuts them to the room left. For
// answer boxes, JudgeTyped passes the characters ReadTyped finds in an event to a callback, one at
// a time, and tells the filter whether the box may still see the event.
SetTextBox::SetTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setTabChangesFocus(true);
}

// Until this is called the limit is 0, so InsertLimited takes nothing.
void SetTextBox::setMaxLength(int maxLength) {
    maxLength_ = maxLength;
}

void SetTextBox::keyPressEvent(QKeyEvent* event) {
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        InsertLimited(QStringLiteral("\n"));
        event->accept();
        return;
    }
    // Backspace and the arrow keys bring no printable text, so they fall through to the base class
    // for editing and moving.
    const QString text = event->text();
    const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                                          [](QChar c) { return c.isPrint(); });
    if (!shortcut && printable) {
        InsertLimited(text);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SetTextBox::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText()) {
        InsertLimited(source->text());
    }
}

void SetTextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (event->preeditString().isEmpty() && event->replacementLength() == 0 &&
        !event->commitString().isEmpty()) {
        InsertLimited(event->commitString());
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void SetTextBox::InsertLimited(QString text) {
    if (isReadOnly()) {
        return;
    }
    // Pairs go first: replacing lone returns first would turn each "\r\n" into two line breaks and
    // use up two places of the limit.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text = UpperCaseEach(text);
    QTextCursor cursor = textCursor();
    // The insert replaces the selection, so selected characters free their places: limit 10, 9
    // present, 4 selected gives kept 5, room 5.
    const int kept = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    int room = maxLength_ - kept;
    if (room <= 0) {
        return;
    }
    if (room < text.size()) {
        if (text.at(room - 1).isHighSurrogate()) {
            --room; // never split a character in two
        }
        text.truncate(room);
    }
    cursor.insertText(text);
    setTextCursor(cursor);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the label that took the press, so dragging off it before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

QValidator::State UpperCase::validate(QString& input, int& /*pos*/) const {
    input = UpperCaseEach(input);
    return Acceptable;
}

bool IsSystemKey(const QKeyEvent& key) {
    return (key.modifiers() & (Qt::AltModifier | Qt::MetaModifier)) != 0;
}

bool TypesCharacters(const QKeyEvent& key) {
    return !key.text().isEmpty() && key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab &&
           key.key() != Qt::Key_Delete;
}

Typed ReadTyped(const QEvent& event) {
    if (event.type() == QEvent::InputMethod) {
        return {false, static_cast<const QInputMethodEvent&>(event).commitString()};
    }
    if (event.type() != QEvent::KeyPress) {
        return {};
    }
    const auto& key = static_cast<const QKeyEvent&>(event);
    // Tested before the modifiers: Alt pressed alone has no text and counts as typing nothing,
    // while Alt with a letter goes on to be flagged.
    if (!TypesCharacters(key)) {
        return {};
    }
    if (IsSystemKey(key)) {
        return {true, QString()};
    }
    return {false, key.text()};
}

bool JudgeTyped(QLineEdit* box, const QEvent& event, const std::function<void(QChar)>& judge,
                ShownBy shown) {
    const Typed typed = ReadTyped(event);
    if (typed.systemKey) {
        return true;
    }
    if (typed.text.isEmpty()) {
        return false;
    }
    for (const QChar c : typed.text) {
        judge(c);
        // Return and Backspace carry control characters, which are judged but never inserted.
        if (shown == ShownBy::Window && c.isPrint()) {
            box->insert(UpperCaseEach(QString(c)));
        }
    }
    return shown == ShownBy::Window;
}

void ShowText(QLabel* label, const QString& text) {
    // Compared before setText replaces the old caption, and trimmed because captions may be padded
    // with spaces.
    if (label->accessibleName() == label->text().trimmed()) {
        label->setAccessibleName(text.trimmed());
    }
    label->setText(text);
    FollowValue(label);
    label->adjustSize();
}

void AppendColoured(QTextEdit* box, const QString& text, const QColor& colour) {
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(text, format);
    QScrollBar* bar = box->verticalScrollBar();
    // The maximum is read after the insert, which may have raised it.
    bar->setValue(bar->maximum());
}

} // namespace Shell

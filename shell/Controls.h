// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Controls both trainers' windows share: the training-set box, the clickable
// "?" label and helpers for the read-only rich boxes that colour single characters.

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QValidator>
#include <functional>

class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QTextEdit;
class QWidget;

namespace Shell {

// Multi-line box that wraps, shows typed or pasted letters in upper case and
// takes no character beyond maxLength, whichever way text arrives (keys, paste,
// drop, input method). Text set by the program is not limited.
class SetTextBox : public QPlainTextEdit {
public:
    explicit SetTextBox(QWidget* parent = nullptr);

    // Characters the box takes at most, as its form says.
    void setMaxLength(int maxLength);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Inserts as much of text, upper-cased, as the limit leaves room for.
    void InsertLimited(QString text);

    int maxLength_ = 0;
};

// A label that reports a left-button click released over it.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Shows every letter of an edit field in upper case, however it was entered.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Alt and Meta combinations: system keys, which type no character into a box.
bool IsSystemKey(const QKeyEvent& key);
// Whether key types characters into a box. Tab and Backtab only move the focus and
// Delete only edits, although X attaches a character to them.
bool TypesCharacters(const QKeyEvent& key);

// What an event reaching an answer box types, to be judged before the box shows it.
struct Typed {
    bool systemKey = false; // a system key: the box must not see it
    QString text;           // the characters typed, in order; empty for any other event
};
// Reads key presses and committed input-method text.
Typed ReadTyped(const QEvent& event);

// Who shows a typed character in an answer box once the window has judged it.
enum class ShownBy {
    // The box itself, as without a judge: the answer grows key by key (a group).
    Box,
    // The window: judging a key may empty the box for the next answer, so the key goes in
    // after that, upper-cased, and the box never sees the event (one key per answer).
    Window,
};
// An answer box's event filter: hands each character the event types to judge before the
// box shows it, as shown says; system keys never reach the box. True when the event is
// taken from the box.
bool JudgeTyped(QLineEdit* box, const QEvent& event, const std::function<void(QChar)>& judge,
                ShownBy shown);

// Sets a caption and refits the label to it. A label named by its caption stays named
// by it, so a screen reader also announces a warning; counters keep their role names.
void ShowText(QLabel* label, const QString& text);

// Appends text at the end of box in the given colour and scrolls to it.
void AppendColoured(QTextEdit* box, const QString& text, const QColor& colour);

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What both trainers tell a screen reader, and how the keyboard moves through them:
// captions linked to their controls, labels named by the values they show, spoken
// verdicts, the answer log's verdicts, and the focus order.

#include <QList>
#include <QString>

class QLabel;
class QRadioButton;
class QTextEdit;
class QWidget;

namespace Shell {

// Links caption to control, so a screen reader names the control by the caption
// (Qt names a combo box by its current value and ignores its accessible name).
// description says more where the caption is terse.
void LinkCaption(QLabel* caption, QWidget* control, const QString& description = QString());

// Names a value label by its caption and what it shows: "Total 3".
void NameByValue(QLabel* value, const QString& caption);
// Renames a label named by NameByValue after its text has changed (ShowText does).
void FollowValue(QLabel* value);

// Names the countdown's labels by the time they show, so that they read
// "0 minutes", "and", "51 seconds left". Call after each change.
void NameCountdown(QLabel* lblMin, QLabel* lblT, QLabel* lblSec);

// A symbol as a screen reader should say it: letters and digits as they are,
// punctuation by name ("period", "comma", "slash", "equals").
QString SpokenSymbol(QChar symbol);

// The verdict on a judged answer: "K 7 R right", or "K 7 P wrong, was K 7 R".
QString Verdict(const QString& typed, const QString& played);

// A read-only box the keyboard can reach and read: enabled, caret keys move through
// its text, Tab reaches and leaves it; the mouse selects in it without taking the focus. Its
// description holds the verdicts logged into it and empties with the box.
void MakeReadable(QTextEdit* box);

// Keeps verdict in the answer log's description, so which answers were wrong is not
// told by colour alone, and speaks it.
void LogVerdict(QTextEdit* log, const QString& verdict);

// Speaks text through the screen reader, when one is listening: a notification
// that shows nothing on screen. Without assistive technology it does nothing.
void Announce(QWidget* window, const QString& text);

// The arrow keys on a group of radio buttons click the neighbour they move to, as on
// the desktop the trainers come from. The focus then stays where that click's handler
// puts it (the clicked button, unless the handler moves it), in one step, so a screen
// reader follows it.
void ArrowKeysClick(const QList<QRadioButton*>& group);

// Moves the focus to the next (or previous) control of order after the one holding
// it, skipping disabled, hidden and non-tab-stop controls and the unselected radio
// buttons of a group with a selected one; wraps at the ends. False when the focus is
// in none of order's controls.
bool MoveFocus(const QList<QWidget*>& order, bool next);

// The controls of first's window that Tab visits, in the order of the window's focus chain
// (a form's tab stops) from first on: each that takes the focus by Tab and lies in no other
// such control (a combo box's edit field, a box's scroll bars).
QList<QWidget*> TabStops(QWidget* first);

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How both windows set up their controls and their frame, so that a label, a button
// or a read-only box looks and behaves the same in either trainer.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

namespace Shell {

class ClickLabel;
struct ProgramInfo;

// A caption or value label at (x, y), sized to its text and named by it.
void SetUpLabel(QLabel* label, const QString& text, int x, int y, const QFont& font);

// A button with colour text: at least place's size, larger when its text needs it;
// Enter clicks it while it has the focus.
void SetUpButton(QPushButton* button, const QString& text, const QRect& place,
                 const QColor& colour);

// A read-only, disabled box without frame whose characters carry their own colours.
void SetUpRichTextBox(QTextEdit* box, const QRect& place, const QFont& font);

// The "?" label that opens the About dialog: clickable over at least its layout place,
// though the "?" itself is narrower.
void SetUpAboutLabel(ClickLabel* label, const QRect& place, const QFont& font,
                     const QString& accessibleName);

// Gives every control of a form built from a .ui file what the form cannot hold: its font,
// named by its "face" property ("Sans 10.8", "Mono 16.2 bold": face, points, weight), and
// a size fitted to its text, as the text measures in that font. A label or check box takes
// the size its text needs; a button takes it where it is more than the form's size, which
// its minimum size keeps.
void SetUpFormControls(QWidget* form);

// The main window's frame: title bar with minimise and close only, a fixed client size,
// the system's ControlDark background, the program's icon and title, centred on its screen.
void SetUpFrame(QWidget* window, const ProgramInfo& info);

// Moves w to the centre of the screen it is on.
void Centre(QWidget* w);

// A seed for a window's random generator: each start draws its own exercise.
unsigned ClockSeed();

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What both windows and the About dialog do to the controls their forms build, and the main
// windows' frame.

class QWidget;

namespace Shell {

struct ProgramInfo;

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

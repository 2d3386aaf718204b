// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readies the keyboard input of a window before its first key: on X (KeyInput_linux.cpp);
// on Windows (KeyInput_windows.cpp) there is nothing to ready.

class QWidget;

namespace Shell {

// Qt's compose input context (the one an X session without an input method daemon uses)
// reads the locale's compose table on the first key pressed in a box that takes typed text:
// half a megabyte of text parsed on the window's thread, a few milliseconds the first key
// then waits for before it reaches the window. This has it read ahead of that key: once the
// window has painted for the first time, as soon as such a box has the focus, a key press
// with no key goes through the X server to the window, and is taken out when it comes back.
// Nothing is typed and nothing is composed. Does nothing under any other input context.
void ReadyKeyInput(QWidget& window);

} // namespace Shell

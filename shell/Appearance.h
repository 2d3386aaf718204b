// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows' own palette and style, so that they look as designed whatever the desktop
// brings: a dark colour scheme (qt6ct, a GTK theme), another style (QT_STYLE_OVERRIDE).
// Colours are picked for a light grey window, and every caption and box is placed and sized
// for Fusion's metrics.

#include <QPalette>

class QWidget;

namespace Shell {

// Every role of every colour group as the windows are drawn: Qt's own light Fusion colours.
// Each window starts from it; a desktop's palette never shows through.
const QPalette& DesignedPalette();

// Draws the application with a Fusion style made here (the desktop's style may be another,
// or a proxy around Fusion that changes its metrics) and gives window, and the application
// with the pop-ups that follow its palette (menus, lists of suggestions, tool tips),
// DesignedPalette(). Call it first, before window or its controls set colours of their own.
void UseDesignedLooks(QWidget* window);

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every colour the two trainers draw with, and how a single control is given one.

#include <QColor>

class QWidget;

namespace Shell {

inline const QColor Black{0, 0, 0};
inline const QColor NearBlack{0, 0, 1}; // Holdtone's answer log and Backtone's About text
inline const QColor White{255, 255, 255};
inline const QColor Blue{0, 0, 255};
inline const QColor ListenBlue{0, 0, 192}; // Backtone's listen-mode background
inline const QColor Red{255, 0, 0};
inline const QColor DarkRed{192, 0, 0}; // the errors counter, Holdtone's About text
inline const QColor Maroon{128, 0, 0};
inline const QColor Green{0, 128, 0};

// System colours Qt has no name for.
inline const QColor ControlDark{160, 160, 160};
inline const QColor Menu{240, 240, 240};
inline const QColor Info{255, 255, 225};
inline const QColor ButtonFace{240, 240, 240};

// Gives w its own text colour; a disabled w keeps its greyed text unless whenDisabled.
// Other colours stay inherited from the parent.
void SetTextColour(QWidget* w, const QColor& colour, bool whenDisabled = true);

} // namespace Shell

#pragma once

// Giving single controls of Backtone's window colours of their own.

#include <QColor>

class QWidget;

namespace Backtone {

// Gives w its own text colour; a disabled w keeps its greyed text unless whenDisabled.
// Other colours stay inherited from the parent.
void SetTextColour(QWidget* w, const QColor& colour, bool whenDisabled = true);
// Gives w its own background colour for edit fields and buttons.
void SetBaseColour(QWidget* w, const QColor& colour);

} // namespace Backtone

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Palette.h"

#include <QPalette>
#include <QWidget>

namespace Shell {

// Edits a copy of w's palette and hands it back, setting three text roles because labels, text
// boxes and buttons do not all draw with the same one.
void SetTextColour(QWidget* w, const QColor& colour, bool whenDisabled) {
    QPalette p = w->palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, colour);
        p.setColor(QPalette::Inactive, role, colour);
        if (whenDisabled) {
            p.setColor(QPalette::Disabled, role, colour);
        }
    }
    w->setPalette(p);
}

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Palette.h"

#include <QPalette>
#include <QWidget>

namespace Shell {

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

void SetBaseColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
}

void KeepColoursWhenDisabled(QWidget* w) {
    QPalette colours = w->palette();
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                      QPalette::Button, QPalette::ButtonText}) {
        colours.setColor(QPalette::Disabled, role, colours.color(QPalette::Active, role));
    }
    w->setPalette(colours);
}

} // namespace Shell

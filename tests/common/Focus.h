// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the keyboard and a screen reader meet in a window: the name a control is read by,
// and the controls Tab visits.

#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>

namespace TestCommon {

// The name assistive technology reads for w (its own, or its text when it has none).
inline QString SpokenName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The control holding the focus, as a direct child of one of parents (a combo box's line
// edit holds it for its box).
inline QWidget* Focused(const QList<QWidget*>& parents) {
    QWidget* at = QApplication::focusWidget();
    while (at && !parents.contains(at->parentWidget())) {
        at = at->parentWidget();
    }
    return at;
}

// The controls Tab visits from the focused one until it comes back to it.
inline QList<QWidget*> TabCycle(const QList<QWidget*>& parents) {
    QList<QWidget*> seen;
    QWidget* start = Focused(parents);
    for (int i = 0; i < 40; ++i) {
        seen << Focused(parents);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (Focused(parents) == start) {
            break;
        }
    }
    return seen;
}

// A key as the keyboard delivers it: to the open pop-up list (a box's suggestions) if
// there is one, which passes it on, else to the focused control.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : QApplication::focusWidget(), key, modifiers);
}

// A left click at point of w (its centre by default) as the window system delivers it:
// to the window, which hands it to an open pop-up list first, and gives the focus as a
// click does.
inline void ClickInWindow(QWidget* w, QPoint point = QPoint(-1, -1)) {
    if (point == QPoint(-1, -1)) {
        point = w->rect().center();
    }
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, point));
}

} // namespace TestCommon

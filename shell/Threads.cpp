// SPDX-License-Identifier: GPL-3.0-or-later
#include "Threads.h"

#include <QAccessible>
#include <QThreadPool>
#include <QtGlobal>

namespace Shell {

void StartWindowThreads() {
    // The platform's accessibility bridge connects to the session bus, which starts the
    // D-Bus manager; the window's first widget would do the same.
    QAccessible::isActive();
    QThreadPool* pool = QThreadPool::globalInstance();
    // Smooth scaling and some strokes (a line edit's frame) cut their work into pieces, each
    // wanting a pool thread (8 for Backtone's listen picture), and wait for all of them: a
    // thread that cannot start hangs the paint. On one kept thread they run in turn: the
    // listen picture takes 0.5 ms instead of 0.2 ms.
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    pool->start([] {});
}

void PaintOnTheWindowsThread() {
    // From Qt 6.6 on, strokes, fills and image scaling go to a painting pool of Qt's own,
    // which no public call bounds or starts ahead; the variable has Qt paint on the calling
    // thread. Qt reads it once, at the first image operation (the application's icon is one).
    // A value the user set is left as it is.
    if (!qEnvironmentVariableIsSet("QT_NO_GUI_THREADPOOL")) {
        qputenv("QT_NO_GUI_THREADPOOL", "1");
    }
}

} // namespace Shell

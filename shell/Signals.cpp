// SPDX-License-Identifier: GPL-3.0-or-later
#include "Signals.h"

#include <QApplication>
#include <QCoreApplication>

namespace Shell {

// Sends the windows their close events first, then exits even if one refuses.
void CloseEveryWindow() {
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyInput.h"

namespace Shell {

// Windows composes typed text in its own input method manager, before Qt sees a key: no
// table is read on the first one.
void ReadyKeyInput(QWidget&) {}

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The font faces the windows are drawn with, with Debian fallbacks.

#include <QFont>

namespace Shell {

enum class Face {
    Sans,  // captions, buttons, combo boxes: "Microsoft Sans Serif", else Liberation Sans
    Mono,  // boxes, counters, countdown: "Consolas", else a metric-close monospaced face
    Serif, // About text: "Times New Roman", else Liberation Serif
};

QFont MakeFont(Face face, double points, bool bold = false);

} // namespace Shell

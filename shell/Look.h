#pragma once

// Fonts and system colours the windows are drawn with, with Debian fallbacks.

#include <QColor>
#include <QFont>

namespace Shell {

enum class Face {
    Sans,  // captions, buttons, combo boxes: "Microsoft Sans Serif", else Liberation Sans
    Mono,  // boxes, counters, countdown: "Consolas", else a metric-close monospaced face
    Serif, // About text: "Times New Roman", else Liberation Serif
};

QFont MakeFont(Face face, double points, bool bold = false);

// System colours Qt has no name for.
inline const QColor ControlDark{160, 160, 160};
inline const QColor Menu{240, 240, 240};
inline const QColor Info{255, 255, 225};
inline const QColor ButtonFace{240, 240, 240};

} // namespace Shell

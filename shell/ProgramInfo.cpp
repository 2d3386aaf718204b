// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramInfo.h"

#include "Palette.h"
#include "Playback.h"
#include "Version.h"

#include <QImageReader>
#include <QPixmap>

#include <string>

namespace Shell {

// Describes each trainer once and applies that description to its sound and icon. Both
// descriptions are built on first call and live until the program ends, so callers may hold the
// references; NameSound and ProgramIcon work from whichever one they are given.
const ProgramInfo& HoldtoneInfo() {
    static const ProgramInfo info{
        "holdtone",
        "mem.wav",
        ":/shell/holdtone-icon.png",
        {Black, DarkRed, "Holdtone v" HOLDTONE_VERSION, QRect(22, 0, 168, 206),
         ":/shell/holdtone-logo.png"},
        "Holdtone",
        "Holdtone    v" HOLDTONE_VERSION_SHORT,
    };
    return info;
}

const ProgramInfo& BacktoneInfo() {
    static const ProgramInfo info{
        "backtone",
        "smb.wav",
        ":/shell/backtone-icon.png",
        {Blue, NearBlack, "Backtone v" BACKTONE_VERSION, QRect(22, 11, 168, 195),
         ":/shell/backtone-logo.png"},
        "Backtone",
        "   Backtone     v" BACKTONE_VERSION_SHORT,
    };
    return info;
}

void NameSound(const ProgramInfo& info) {
    const std::string name = info.name.toStdString();
    WaveBld::NameDefaultPlayer({info.displayName.toStdString(), name, name});
}

QIcon ProgramIcon(const ProgramInfo& info) {
    QImageReader reader(info.iconResource, "png");
    // With detection on, the reader may try other formats despite the "png" given above.
    reader.setAutoDetectImageFormat(false);
    // A failed read gives a null image and so an empty icon, with no error raised.
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace Shell

#include "ProgramInfo.h"

#include "Palette.h"

namespace Shell {

const ProgramInfo& HoldtoneInfo() {
    static const ProgramInfo info{
        "holdtone",
        "mem.wav",
        ":/shell/holdtone-icon.png",
        {Black, DarkRed, "Holdtone v3.5.39", QRect(22, 0, 168, 206), ":/shell/holdtone-logo.png"},
        "Holdtone",
        "Holdtone    v3.5",
    };
    return info;
}

const ProgramInfo& BacktoneInfo() {
    static const ProgramInfo info{
        "backtone",
        "smb.wav",
        ":/shell/backtone-icon.png",
        {Blue, NearBlack, "Backtone v3.3.76", QRect(22, 11, 168, 195), ":/shell/backtone-logo.png"},
        "Backtone",
        "   Backtone     v3.3",
    };
    return info;
}

} // namespace Shell

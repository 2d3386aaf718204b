#include "ProgramInfo.h"

namespace Shell {

const ProgramInfo& HoldtoneInfo() {
    static const ProgramInfo info{
        "holdtone",
        "mem.wav",
        ":/shell/holdtone-icon.png",
        {QColor(0, 0, 0), QColor(192, 0, 0), "Holdtone v3.5.39", QRect(22, 0, 168, 206),
         ":/shell/holdtone-logo.png"},
    };
    return info;
}

const ProgramInfo& BacktoneInfo() {
    static const ProgramInfo info{
        "backtone",
        "smb.wav",
        ":/shell/backtone-icon.png",
        {QColor(0, 0, 255), QColor(0, 0, 1), "Backtone v3.3.76", QRect(22, 11, 168, 195),
         ":/shell/backtone-logo.png"},
    };
    return info;
}

} // namespace Shell

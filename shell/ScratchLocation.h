// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a trainer writes its scratch WAV file.

#include "ProgramInfo.h"

#include <QString>
#include <QStringList>

namespace Shell {

// The argument the desktop entries pass: the program was started from a menu, whose
// working directory is arbitrary and often not writable.
inline const QString kDesktopFlag = QStringLiteral("--desktop");

// The scratch file path for this start of the program. From a terminal: the program's
// own file name, relative to the working directory. With kDesktopFlag among the
// arguments after the program name: that name inside the per-user cache directory
// $XDG_CACHE_HOME/<name> (~/.cache/<name> when the variable is unset or not absolute),
// created with mode 0700; when it cannot be created, the terminal rule applies.
QString ScratchPath(const ProgramInfo& info, const QStringList& arguments);

// The scratch file inside the per-user cache directory described above, the directory
// made if missing; "" when it cannot be made. Where the sound goes when the working
// directory cannot take the file.
QString CacheScratchPath(const ProgramInfo& info);

} // namespace Shell

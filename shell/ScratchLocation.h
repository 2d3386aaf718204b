// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a trainer writes its scratch WAV file. Paths are file-system bytes, taken from the
// environment as they are: a directory whose name is not UTF-8 is used all the same.

#include "ProgramInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Shell {

// The argument the desktop entries pass: the program was started from a menu, whose
// working directory is arbitrary and often not writable.
inline const QString kDesktopFlag = QStringLiteral("--desktop");

// The scratch file path for this start of the program. From a terminal: the program's
// own file name, relative to the working directory. With kDesktopFlag among the
// arguments after the program name: that name inside the per-user cache directory
// described below. When that directory cannot be had, the terminal rule applies, and one
// line on standard error says so: the full path the sound goes to, and why.
QByteArray ScratchPath(const ProgramInfo& info, const QStringList& arguments);

// The scratch file inside the per-user cache directory, the directory made if missing,
// with mode 0700; "" when it cannot be had. The directory is $XDG_CACHE_HOME/<name> (made
// with any missing parents: the user named it), or $HOME/.cache/<name> when XDG_CACHE_HOME
// is unset or not absolute; only .cache and <name> are ever made inside the home, and
// nothing at all without an absolute HOME. Where the sound goes when the working directory
// cannot take the file.
QByteArray CacheScratchPath(const ProgramInfo& info);

} // namespace Shell

#pragma once

// Where a trainer writes its scratch WAV file.

#include "ProgramInfo.h"

#include <QString>
#include <QStringList>

namespace Shell {

// The scratch file path for this start of the program: the program's own
// file name, relative to the working directory.
QString ScratchPath(const ProgramInfo& info, const QStringList& arguments);

} // namespace Shell

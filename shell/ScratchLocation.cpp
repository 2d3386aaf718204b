#include "ScratchLocation.h"

namespace Shell {

QString ScratchPath(const ProgramInfo& info, const QStringList& /*arguments*/) {
    return info.scratchFile;
}

} // namespace Shell

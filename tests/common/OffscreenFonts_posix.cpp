// SPDX-License-Identifier: GPL-3.0-or-later
#include "OffscreenFonts.h"

namespace TestCommon {

// The offscreen platform asks fontconfig, as the desktop's windows do.
void FindSystemFontsOffscreen() {}

} // namespace TestCommon

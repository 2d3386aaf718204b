// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the offscreen platform the window tests run on finds its fonts: through fontconfig
// on Linux (OffscreenFonts_posix.cpp, nothing to do), in the folder QT_QPA_FONTDIR names on
// Windows, which is none unless set (OffscreenFonts_windows.cpp: the system's fonts folder).

namespace TestCommon {

// Before the application exists; a QT_QPA_FONTDIR the user set is left as it is.
void FindSystemFontsOffscreen();

} // namespace TestCommon

// SPDX-License-Identifier: GPL-3.0-or-later
#include "OffscreenFonts.h"

#include <QDir>
#include <QString>
#include <QtGlobal>

#include <windows.h>

#include <string>

namespace TestCommon {

// The offscreen platform reads the font files of one folder itself (Qt's FreeType font
// database), by default one in Qt's own tree that holds none: the system's Fonts folder,
// which the windows platform takes its fonts from.
void FindSystemFontsOffscreen() {
    if (qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
        return;
    }
    std::wstring windows(MAX_PATH, L'\0');
    const UINT size = ::GetWindowsDirectoryW(windows.data(), MAX_PATH);
    if (size == 0 || size >= MAX_PATH) {
        return;
    }
    windows.resize(size);
    const QString fonts = QDir(QString::fromStdWString(windows)).filePath(QStringLiteral("Fonts"));
    qputenv("QT_QPA_FONTDIR", fonts.toLocal8Bit());
}

} // namespace TestCommon

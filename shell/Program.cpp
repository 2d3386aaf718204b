#include "Program.h"

#include "ScratchLocation.h"
#include "Wave.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>

namespace Shell {

void PrepareApplication(QApplication& app, const ProgramInfo& info) {
    QApplication::setApplicationName(info.name);
    QGuiApplication::setDesktopFileName(info.name);
    app.setWindowIcon(QIcon(info.iconResource));
    WaveBld::SetScratchFile(QFile::encodeName(ScratchPath(info, app.arguments())).toStdString());
}

} // namespace Shell

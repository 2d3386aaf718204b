#include "Program.h"

#include "ScratchLocation.h"
#include "Wave.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <SDL.h>

namespace Shell {

void PrepareApplication(QApplication& app, const ProgramInfo& info) {
    // SDL would otherwise take over SIGINT and SIGTERM once the first sound plays,
    // and the program would no longer end on Ctrl+C or at logout.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QApplication::setApplicationName(info.name);
    QGuiApplication::setDesktopFileName(info.name);
    app.setWindowIcon(QIcon(info.iconResource));
    WaveBld::SetScratchFile(QFile::encodeName(ScratchPath(info, app.arguments())).toStdString());
}

} // namespace Shell

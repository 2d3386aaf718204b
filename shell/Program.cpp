// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "ScratchLocation.h"
#include "Wave.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>

namespace Shell {

namespace {

QStringList& KeptArguments() {
    static QStringList kept;
    return kept;
}

} // namespace

void PrepareApplication(QApplication& app, const ProgramInfo& info) {
    QApplication::setApplicationName(info.name);
    QGuiApplication::setDesktopFileName(info.name);
    app.setWindowIcon(ProgramIcon(info));
    WaveBld::SetScratchFile(QFile::encodeName(ScratchPath(info, app.arguments())).toStdString());
    WaveBld::SetScratchFallback(
        [info] { return QFile::encodeName(CacheScratchPath(info)).toStdString(); });
    WaveBld::ConnectPlayer();
}

void KeepLaunchArguments(int argc, char** argv) {
    QStringList& kept = KeptArguments();
    kept.clear();
    for (int i = 0; i < argc; ++i) {
        kept << QString::fromLocal8Bit(argv[i]);
    }
}

QStringList LaunchArguments() {
    return KeptArguments().isEmpty() ? QCoreApplication::arguments() : KeptArguments();
}

} // namespace Shell

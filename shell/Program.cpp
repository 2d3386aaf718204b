// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "ScratchFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>

namespace Shell {

namespace {

// Holds start-up state and applies a program's identity to the application. KeepLaunchArguments
// fills this one list, shared for the life of the process, and LaunchArguments reads it back.
QByteArrayList& KeptArguments() {
    static QByteArrayList kept;
    return kept;
}

} // namespace

bool StartedFromDesktop(const QStringList& arguments) {
    // Skipping the first entry keeps the program's own path from counting as the flag.
    return arguments.mid(1).contains(kDesktopFlag);
}

void PrepareApplication(QApplication& app, const ProgramInfo& info) {
    QApplication::setApplicationName(info.name);
    QGuiApplication::setDesktopFileName(info.name);
    app.setWindowIcon(ProgramIcon(info));
    NameSound(info);
    WaveBld::UseScratchFile(info.name.toStdString(), info.scratchFile.toStdString(),
                            StartedFromDesktop(app.arguments()));
}

void KeepLaunchArguments(int argc, char** argv) {
    QByteArrayList& kept = KeptArguments();
    // A repeated call replaces the earlier command line instead of adding to it.
    kept.clear();
    for (int i = 0; i < argc; ++i) {
        kept << QByteArray(argv[i]);
    }
}

QByteArrayList LaunchArguments() {
    if (!KeptArguments().isEmpty()) {
        return KeptArguments();
    }
    // Qt's list is text, so each entry is turned back into file-name bytes to match the kept form.
    QByteArrayList arguments;
    for (const QString& argument : QCoreApplication::arguments()) {
        arguments << QFile::encodeName(argument);
    }
    return arguments;
}

} // namespace Shell

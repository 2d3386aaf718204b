// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace Shell {

// Windows keeps a running program's file from being replaced or removed; an upgrade in place
// at most renames it away first and puts the new one at its path, which Windows goes on
// reporting as the file this process was loaded from: the path is what a restart starts.
QByteArray ProgramFile() {
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

// The bytes are in the encoding main's arguments come in (the ANSI code page, which
// QFile::encodeName and decodeName use on Windows).
QString StartDetached(const QByteArray& program, const QByteArrayList& arguments) {
    QStringList decoded;
    for (const QByteArray& argument : arguments) {
        decoded << QFile::decodeName(argument);
    }
    QProcess process;
    process.setProgram(QFile::decodeName(program));
    process.setArguments(decoded);
    if (!process.startDetached()) {
        return process.errorString();
    }
    return QString();
}

} // namespace Shell

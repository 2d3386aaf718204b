// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>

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
    const QString path = QFile::decodeName(program);
    // A program that is not there is said in the words POSIX says it in, as the scratch
    // file's messages say it on Windows too.
    if (!QFileInfo::exists(path)) {
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    }
    QProcess process;
    process.setProgram(path);
    process.setArguments(decoded);
    if (!process.startDetached()) {
        return process.errorString();
    }
    return QString();
}

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScratchLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Shell {

namespace {

QString CacheHome() {
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    // Relative values are invalid and must be ignored.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) {
        return xdg;
    }
    return QDir::homePath() + QStringLiteral("/.cache");
}

// Creates dir (and missing parents) and leaves it readable by its owner only.
bool MakePrivateDir(const QString& dir) {
    if (!QDir().mkpath(dir)) {
        return false;
    }
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileInfo made(dir);
    return made.isDir() && made.isWritable();
}

} // namespace

QString ScratchPath(const ProgramInfo& info, const QStringList& arguments) {
    if (!arguments.mid(1).contains(kDesktopFlag)) {
        return info.scratchFile;
    }
    const QString cached = CacheScratchPath(info);
    return cached.isEmpty() ? info.scratchFile : cached;
}

QString CacheScratchPath(const ProgramInfo& info) {
    const QString dir = CacheHome() + QLatin1Char('/') + info.name;
    if (!MakePrivateDir(dir)) {
        return QString();
    }
    return dir + QLatin1Char('/') + info.scratchFile;
}

} // namespace Shell

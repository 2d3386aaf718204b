// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScratchLocation.h"

#include "ScratchFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Shell {

namespace {

constexpr mode_t kPrivate = 0700; // the cache directory: its owner only

// The per-user cache directory, or why there is none.
struct CacheDir {
    std::string path;    // "" when no place can even be named
    std::string problem; // "" when path is ready to take the file
};

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// Makes dir unless it exists; its parent must exist. errno on failure, else 0.
int MakeDir(const std::string& dir) {
    if (::mkdir(dir.c_str(), kPrivate) == 0 || errno == EEXIST) {
        return 0;
    }
    return errno;
}

// Makes dir and any missing parents.
int MakePath(const std::string& dir) {
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
         slash = dir.find('/', slash + 1)) {
        if (const int error = MakeDir(dir.substr(0, slash))) {
            return error;
        }
    }
    return MakeDir(dir);
}

std::string Problem(const char* what, const std::string& dir, int error) {
    return std::string(what) + " " + dir + " (" + std::strerror(error) + ")";
}

CacheDir FindCacheDir(const ProgramInfo& info) {
    const std::string name = info.name.toStdString();
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string dir;
    int error = 0;
    if (IsAbsolute(xdg)) {
        dir = std::string(xdg) + "/" + name;
        error = MakePath(dir);
    } else {
        // Relative values of XDG_CACHE_HOME are invalid and must be ignored.
        const char* home = std::getenv("HOME");
        if (!IsAbsolute(home)) {
            return {{}, "no cache directory (HOME is not set to an absolute path)"};
        }
        // The home itself is never made: a missing one is no place to write.
        const std::string cache = std::string(home) + "/.cache";
        dir = cache + "/" + name;
        error = MakeDir(cache);
        error = error != 0 ? error : MakeDir(dir);
    }
    if (error != 0) {
        return {dir, Problem("cannot make the cache directory", dir, error)};
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        return {dir, Problem("cannot use the cache directory", dir, errno)};
    }
    if (!S_ISDIR(st.st_mode)) {
        return {dir, Problem("cannot use the cache directory", dir, ENOTDIR)};
    }
    // One left open to others by some earlier program is narrowed.
    ::chmod(dir.c_str(), kPrivate);
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        return {dir, Problem("cannot write in the cache directory", dir, errno)};
    }
    return {dir, {}};
}

} // namespace

QByteArray ScratchPath(const ProgramInfo& info, const QStringList& arguments) {
    const QByteArray here = info.scratchFile.toUtf8();
    if (!arguments.mid(1).contains(kDesktopFlag)) {
        return here;
    }
    const CacheDir cache = FindCacheDir(info);
    if (cache.problem.empty()) {
        return QByteArray::fromStdString(cache.path + "/") + here;
    }
    std::fprintf(stderr, "%s: %s; the scratch file is %s instead\n", qPrintable(info.name),
                 cache.problem.c_str(), WaveBld::FullPath(here.toStdString()).c_str());
    return here;
}

QByteArray CacheScratchPath(const ProgramInfo& info) {
    const CacheDir cache = FindCacheDir(info);
    if (!cache.problem.empty()) {
        return QByteArray();
    }
    return QByteArray::fromStdString(cache.path + "/") + info.scratchFile.toUtf8();
}

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
// Where the scratch file goes: the working directory, or the per-user cache directory.

#include "Leftovers.h"
#include "ScratchFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace WaveBld {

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

CacheDir FindCacheDir(const std::string& name) {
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

std::string ScratchPlace(const std::string& program, const std::string& fileName,
                         bool fromDesktop) {
    if (!fromDesktop) {
        return fileName;
    }
    const CacheDir cache = FindCacheDir(program);
    if (cache.problem.empty()) {
        return cache.path + "/" + fileName;
    }
    std::fprintf(stderr, "%s: %s; the scratch file is %s instead\n", program.c_str(),
                 cache.problem.c_str(), FullPath(fileName).c_str());
    return fileName;
}

std::string CacheScratchPlace(const std::string& program, const std::string& fileName) {
    const CacheDir cache = FindCacheDir(program);
    return cache.problem.empty() ? cache.path + "/" + fileName : std::string();
}

void UseScratchFile(const std::string& program, const std::string& fileName, bool fromDesktop) {
    SetScratchFile(ScratchPlace(program, fileName, fromDesktop));
    // A save cut off by kill -9 or a crash left its temporary file: this instance's saves
    // would never remove it.
    RemoveLeftoverSaves(ScratchFile());
    SetScratchFallback([program, fileName] { return CacheScratchPlace(program, fileName); });
}

} // namespace WaveBld

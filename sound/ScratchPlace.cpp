// SPDX-License-Identifier: GPL-3.0-or-later
// Where the scratch file goes: the working directory, or the per-user cache directory.

#include "Leftovers.h"
#include "ScratchFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace WaveBld {

namespace {

constexpr mode_t kPrivate = 0700; // the cache directory: its owner only

// The per-user cache directory, held open, or why there is none.
struct CacheDir {
    std::string path;                   // "" when no place can even be named
    std::shared_ptr<const OpenDir> dir; // the directory checked; nullptr with a problem
    std::string problem;                // "" when dir is ready to take the file
};

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// Makes dir unless it exists; its parent must exist. errno on failure, else 0. A link at
// dir counts as existing: mkdir never follows one.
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

std::string Problem(const char* what, const std::string& dir, const std::string& why) {
    return std::string(what) + " " + dir + " (" + why + ")";
}

std::string Problem(const char* what, const std::string& dir, int error) {
    return Problem(what, dir, std::strerror(error));
}

// Opens dir, made before, as the cache directory: dir itself is never followed as a link
// (its parents, which the user named, may be links), must belong to this process's user,
// and is narrowed to kPrivate through the descriptor when open to others.
CacheDir OpenCacheDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        // A link fails as ELOOP or, with O_DIRECTORY, as ENOTDIR: either tells nothing.
        if (::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            return {dir, nullptr,
                    Problem("cannot use the cache directory", dir, "a symbolic link")};
        }
        return {dir, nullptr, Problem("cannot use the cache directory", dir, error)};
    }
    auto held = std::make_shared<const OpenDir>(fd); // closes fd on a refusal
    const auto refuse = [&dir](std::string problem) {
        return CacheDir{dir, nullptr, std::move(problem)};
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return refuse(Problem("cannot use the cache directory", dir, errno));
    }
    // Another user's directory is theirs to read, change or swap, whatever its mode.
    if (st.st_uid != ::geteuid()) {
        return refuse(Problem("cannot use the cache directory", dir, "owned by another user"));
    }
    // One left open to others by some earlier program is narrowed.
    if ((st.st_mode & 07777) != kPrivate && ::fchmod(fd, kPrivate) != 0) {
        return refuse(Problem("cannot make the cache directory private", dir, errno));
    }
    // "." is the directory itself: no path is walked again.
    if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        return refuse(Problem("cannot write in the cache directory", dir, errno));
    }
    return {dir, std::move(held), {}};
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
            return {{}, nullptr, "no cache directory (HOME is not set to an absolute path)"};
        }
        // The home itself is never made: a missing one is no place to write.
        const std::string cache = std::string(home) + "/.cache";
        dir = cache + "/" + name;
        error = MakeDir(cache);
        error = error != 0 ? error : MakeDir(dir);
    }
    if (error != 0) {
        return {dir, nullptr, Problem("cannot make the cache directory", dir, error)};
    }
    return OpenCacheDir(dir);
}

// fileName in the cache directory, or a place whose path is "" when there is none, with
// the problem in *problem.
FilePlace CachePlace(const std::string& program, const std::string& fileName,
                     std::string* problem = nullptr) {
    const CacheDir cache = FindCacheDir(program);
    if (problem != nullptr) {
        *problem = cache.problem;
    }
    return cache.dir != nullptr ? FilePlace::Inside(cache.dir, cache.path, fileName) : FilePlace();
}

// ScratchPlace, as a place held open.
FilePlace ChoosePlace(const std::string& program, const std::string& fileName, bool fromDesktop) {
    if (!fromDesktop) {
        return FilePlace::At(fileName);
    }
    std::string problem;
    FilePlace cache = CachePlace(program, fileName, &problem);
    if (!cache.path.empty()) {
        return cache;
    }
    std::fprintf(stderr, "%s: %s; the scratch file is %s instead\n", program.c_str(),
                 problem.c_str(), FullPath(fileName).c_str());
    return FilePlace::At(fileName);
}

} // namespace

std::string ScratchPlace(const std::string& program, const std::string& fileName,
                         bool fromDesktop) {
    return ChoosePlace(program, fileName, fromDesktop).path;
}

std::string CacheScratchPlace(const std::string& program, const std::string& fileName) {
    return CachePlace(program, fileName).path;
}

void UseScratchFile(const std::string& program, const std::string& fileName, bool fromDesktop) {
    const FilePlace place = ChoosePlace(program, fileName, fromDesktop);
    SetScratchFile(place);
    // A save cut off by kill -9 or a crash left its temporary file: this instance's saves
    // would never remove it.
    RemoveLeftoverSaves(place);
    SetScratchFallbackPlace([program, fileName] { return CachePlace(program, fileName); });
}

} // namespace WaveBld

// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch file's operating system on Linux: descriptors relative to a directory held
// open, the cache directory under XDG_CACHE_HOME or HOME, processes by kill(pid, 0).

#include "System.h"

#include "OpenDir_posix.h"
#include "ScratchFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace WaveBld {

namespace {

// The writer thread's niceness: above the player's and the window's threads (0).
constexpr int kWriterNice = 10;
constexpr mode_t kPrivate = 0700; // the cache directory: its owner only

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

} // namespace

const char* ProgramName() {
    return program_invocation_short_name;
}

const char* PathSeparators() {
    return "/";
}

ProcessId ThisProcess() {
    return ::getpid();
}

ProcessId LargestProcessId() {
    return std::numeric_limits<pid_t>::max();
}

bool ProcessRuns(ProcessId pid) {
    return !(::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH);
}

void LowerThreadPriority() {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWriterNice);
}

int CreateNewFile(const OpenDir* dir, const char* name, int* fd) {
    // O_EXCL refuses any existing name, a planted link included. 0666: the mode a plain
    // created file gets, narrowed by the umask.
    *fd = ::openat(DirFd(dir), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return *fd < 0 ? errno : 0;
}

int WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int CloseFile(int fd) {
    return ::close(fd) != 0 ? errno : 0;
}

int RenameFile(const OpenDir* dir, const char* from, const char* to) {
    return ::renameat(DirFd(dir), from, DirFd(dir), to) != 0 ? errno : 0;
}

void RemoveFile(const OpenDir* dir, const char* name) {
    ::unlinkat(DirFd(dir), name, 0);
}

int RemoveFilesIn(const OpenDir* dir, const std::string& subdir,
                  const std::function<bool(const char* name)>& doomed) {
    // A descriptor of its own for the listing, which closes it: the place keeps its own.
    const int dirFd = ::openat(DirFd(dir), subdir.empty() ? "." : subdir.c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return 0;
    }
    DIR* listing = ::fdopendir(dirFd);
    if (listing == nullptr) {
        ::close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!doomed(entry->d_name)) {
            continue;
        }
        struct stat status {};
        if (::fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode)) {
            continue;
        }
        // unlinkat removes a name, never what a link there points to.
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(listing);
    return removed;
}

std::string FullPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    // Sized by getcwd itself: a working directory may be longer than PATH_MAX.
    char* dir = ::getcwd(nullptr, 0);
    if (dir == nullptr) {
        return path;
    }
    std::string full(dir);
    std::free(dir);
    return full + (full.back() == '/' ? "" : "/") + path;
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

} // namespace WaveBld

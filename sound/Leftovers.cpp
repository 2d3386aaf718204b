// SPDX-License-Identifier: GPL-3.0-or-later
#include "Leftovers.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace WaveBld {

namespace {

// path's directory, with its slash ("" for the working directory), and its file name.
struct Place {
    std::string dir;
    std::string name;
};

Place Split(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {"", path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool IsSuffixCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The pid in name when it is exactly prefix, a pid in decimal (no sign, no leading zero),
// "." and a random suffix; 0 when it is not.
pid_t LeftoverPid(const char* name, const std::string& prefix) {
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) {
        return 0;
    }
    const char* p = name + prefix.size();
    if (*p < '1' || *p > '9') {
        return 0;
    }
    long long pid = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
        if (pid > std::numeric_limits<pid_t>::max()) {
            return 0;
        }
    }
    if (*p++ != '.') {
        return 0;
    }
    for (int i = 0; i < kTemporarySuffix; ++i, ++p) {
        if (!IsSuffixCharacter(*p)) {
            return 0;
        }
    }
    return *p == '\0' ? static_cast<pid_t>(pid) : 0;
}

bool Runs(pid_t pid) {
    return !(::kill(pid, 0) == -1 && errno == ESRCH);
}

} // namespace

std::string TemporaryPrefix(const std::string& path) {
    const Place place = Split(path);
    return place.dir + "." + place.name + "." + std::to_string(::getpid()) + ".";
}

int RemoveLeftoverSaves(const std::string& path) {
    return RemoveLeftoverSaves(FilePlace::At(path));
}

int RemoveLeftoverSaves(const FilePlace& place) {
    const Place split = Split(place.name);
    // A descriptor of its own for the listing, which closes it: the place keeps its own.
    const int dirFd = ::openat(place.DirFd(), split.dir.empty() ? "." : split.dir.c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return 0;
    }
    DIR* listing = ::fdopendir(dirFd);
    if (listing == nullptr) {
        ::close(dirFd);
        return 0;
    }
    const std::string prefix = "." + split.name + ".";
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t pid = LeftoverPid(entry->d_name, prefix);
        if (pid == 0 || pid == ::getpid() || Runs(pid)) {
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

} // namespace WaveBld

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A directory held open as a descriptor, which the POSIX file operations (System_posix.cpp)
// and the tests of a place that was renamed work relative to.

#include "FilePlace.h"

#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace WaveBld {

class OpenDir {
public:
    explicit OpenDir(int fd) : fd_(fd) {}
    ~OpenDir() { ::close(fd_); }
    OpenDir(const OpenDir&) = delete;
    OpenDir& operator=(const OpenDir&) = delete;

    int Fd() const { return fd_; }

private:
    int fd_;
};

// The descriptor that names inside dir are relative to (AT_FDCWD for no directory).
inline int DirFd(const OpenDir* dir) {
    return dir != nullptr ? dir->Fd() : AT_FDCWD;
}

// name inside the directory open as dirFd (the place owns it from then on).
inline FilePlace PlaceInside(int dirFd, const std::string& dirPath, const std::string& name) {
    return FilePlace::Inside(std::make_shared<const OpenDir>(dirFd), dirPath, name);
}

} // namespace WaveBld

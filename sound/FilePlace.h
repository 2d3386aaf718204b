// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file's place: a directory held open and the file's name inside it. Whatever is renamed
// or planted along the directory's path later, a write, rename or removal through the
// place lands in the directory that was opened.

#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace WaveBld {

// An open directory, closed when the last place that holds it goes.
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

struct FilePlace {
    // name inside the directory open as dirFd (the place owns it from then on); dirPath is
    // how the user names that directory.
    static FilePlace Inside(int dirFd, const std::string& dirPath, const std::string& name) {
        return Inside(std::make_shared<const OpenDir>(dirFd), dirPath, name);
    }
    static FilePlace Inside(std::shared_ptr<const OpenDir> dir, const std::string& dirPath,
                            const std::string& name) {
        return {std::move(dir), name, dirPath + "/" + name};
    }
    // path as it is: relative to the working directory of the moment, unless absolute.
    static FilePlace At(const std::string& path) { return {nullptr, path, path}; }

    // The descriptor that name is relative to (AT_FDCWD for a place At a path).
    int DirFd() const { return dir != nullptr ? dir->Fd() : AT_FDCWD; }

    std::shared_ptr<const OpenDir> dir; // nullptr: name is a path of its own
    std::string name;                   // the file inside dir: no slash when dir is set
    std::string path;                   // the whole path, for ScratchFile() and messages
};

} // namespace WaveBld

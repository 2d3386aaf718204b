// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file's place: a directory held open and the file's name inside it. Whatever is renamed
// or planted along the directory's path later, a write, rename or removal through the
// place lands in the directory that was opened.

#include <memory>
#include <string>
#include <utility>

namespace WaveBld {

// An open directory, closed when the last place that holds it goes: a descriptor on POSIX
// (OpenDir_posix.h), a handle that keeps the directory from being renamed or removed on
// Windows (System_windows.cpp).
class OpenDir;

struct FilePlace {
    // name inside dir; dirPath is how the user names that directory.
    static FilePlace Inside(std::shared_ptr<const OpenDir> dir, const std::string& dirPath,
                            const std::string& name) {
        return {std::move(dir), name, dirPath + "/" + name};
    }
    // path as it is: relative to the working directory of the moment, unless absolute.
    static FilePlace At(const std::string& path) { return {nullptr, path, path}; }

    std::shared_ptr<const OpenDir> dir; // nullptr: name is a path of its own
    std::string name;                   // the file inside dir: no slash when dir is set
    std::string path;                   // the whole path, for ScratchFile() and messages
};

} // namespace WaveBld

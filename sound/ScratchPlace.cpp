// SPDX-License-Identifier: GPL-3.0-or-later
// Where the scratch file goes: the working directory, or the per-user cache directory.

#include "Leftovers.h"
#include "ScratchFile.h"
#include "System.h"

#include <cstdio>
#include <string>

namespace WaveBld {

namespace {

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

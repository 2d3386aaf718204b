// SPDX-License-Identifier: GPL-3.0-or-later
#include "Leftovers.h"

#include "System.h"

#include <cstring>

namespace WaveBld {

namespace {

// path's directory, with its slash ("" for the working directory), and its file name.
struct Place {
    std::string dir;
    std::string name;
};

Place Split(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators());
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
ProcessId LeftoverPid(const char* name, const std::string& prefix) {
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) {
        return 0;
    }
    const char* p = name + prefix.size();
    if (*p < '1' || *p > '9') {
        return 0;
    }
    ProcessId pid = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
        if (pid > LargestProcessId()) {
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
    return *p == '\0' ? pid : 0;
}

} // namespace

std::string TemporaryPrefix(const std::string& path) {
    const Place place = Split(path);
    return place.dir + "." + place.name + "." + std::to_string(ThisProcess()) + ".";
}

int RemoveLeftoverSaves(const std::string& path) {
    return RemoveLeftoverSaves(FilePlace::At(path));
}

int RemoveLeftoverSaves(const FilePlace& place) {
    const Place split = Split(place.name);
    const std::string prefix = "." + split.name + ".";
    return RemoveFilesIn(place.dir.get(), split.dir, [&prefix](const char* name) {
        const ProcessId pid = LeftoverPid(name, prefix);
        return pid != 0 && pid != ThisProcess() && !ProcessRuns(pid);
    });
}

} // namespace WaveBld

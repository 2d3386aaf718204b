// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The temporary files that saves of the scratch file write, and the ones that saves cut off
// (kill -9, a crash, a power cut) leave behind.

#include "FilePlace.h"

#include <string>

namespace WaveBld {

// Path of a save's temporary file for path, up to its random part: ".<name>.<pid>." beside
// path, with this process's id. A random suffix of kTemporarySuffix characters (letters and
// digits) follows.
std::string TemporaryPrefix(const std::string& path);
inline constexpr int kTemporarySuffix = 6;

// Removes from path's directory the temporary files of saves of path by processes that no
// longer run: regular files named exactly ".<name>.<pid>.XXXXXX" whose pid is no running
// process. Another running instance's save, a link, a directory and any other name stay;
// links are not followed. Returns how many files it removed.
int RemoveLeftoverSaves(const std::string& path);
// The same in place's directory, listed and removed through its descriptor.
int RemoveLeftoverSaves(const FilePlace& place);

} // namespace WaveBld

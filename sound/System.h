// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the scratch file and the messages need of the operating system: the file operations
// a save and the removal of leftover saves are made of, the per-user cache directory, the
// processes that left those saves, the writer thread's priority and the program's name.
// System_posix.cpp implements it with descriptors relative to a directory held open,
// System_windows.cpp with wide-character paths. Paths are std::string: the file system's
// bytes on POSIX, UTF-8 on Windows.

#include "FilePlace.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace WaveBld {

// The name messages start with: the program's file name without its folder (and, on
// Windows, without ".exe").
const char* ProgramName();

// The characters that end a folder's name in a path: '/' on POSIX, '/' and '\\' on Windows.
const char* PathSeparators();

// A process id as the file names of saves carry it.
using ProcessId = std::int64_t;
ProcessId ThisProcess();
// The largest id a process can have: a larger number in a file name is no process's.
ProcessId LargestProcessId();
// Whether a process with that id runs (or may run: one this process may not ask about).
bool ProcessRuns(ProcessId pid);

// The calling thread gives way to the player's and the window's threads on a busy machine.
void LowerThreadPriority();

// File operations inside dir, or relative to the working directory when dir is nullptr.
// Each returns 0 or the error, as an errno value.
//
// Creates name for writing, refusing any existing name (a planted link included), as a
// binary file: the bytes written are the bytes stored.
int CreateNewFile(const OpenDir* dir, const char* name, int* fd);
int WriteAll(int fd, const std::uint8_t* bytes, std::size_t size);
int CloseFile(int fd);
// Renames from over to, replacing to (a link there is replaced, not followed) atomically.
int RenameFile(const OpenDir* dir, const char* from, const char* to);
// Removes name, never what a link there points to. Async-signal-safe on POSIX.
void RemoveFile(const OpenDir* dir, const char* name);

// Removes from subdir (a path relative to dir, "" for dir itself) every regular file, not a
// link or a directory, whose name doomed accepts; returns how many it removed.
int RemoveFilesIn(const OpenDir* dir, const std::string& subdir,
                  const std::function<bool(const char* name)>& doomed);

// The per-user cache directory of program, made if missing and held open, or why there is
// none (ScratchFile.h's CacheScratchPlace says where it is).
struct CacheDir {
    std::string path;                   // "" when no place can even be named
    std::shared_ptr<const OpenDir> dir; // the directory checked; nullptr with a problem
    std::string problem;                // "" when dir is ready to take the file
};
CacheDir FindCacheDir(const std::string& program);

} // namespace WaveBld

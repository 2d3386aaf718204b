// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The scratch file: where it goes (ScratchPlace.cpp), where it moves when its place takes no
// file, writing it whole and atomically off the caller's thread, and what the user is told
// about it (ScratchFile.cpp). Paths are the file system's bytes, taken from the environment
// as they are: a directory whose name is not UTF-8 is used all the same.

#include "FilePlace.h"

#include <functional>
#include <string>

namespace WaveBld {

// Sets up the scratch file for this start of program: its place (ScratchPlace), the
// temporary files that earlier saves cut off there removed, and the cache directory
// (CacheScratchPlace) as the place it moves to when its own takes no file. The cache
// directory is kept open from its checks on, and every save goes into it through that
// descriptor, whoever renames its parents meanwhile.
void UseScratchFile(const std::string& program, const std::string& fileName, bool fromDesktop);

// The scratch file path for this start of program. From a terminal: fileName ("mem.wav"),
// relative to the working directory. Started from the desktop: fileName inside the per-user
// cache directory described below. When that directory cannot be had, the terminal rule
// applies, and one line on standard error says so: the full path the sound goes to, and why.
std::string ScratchPlace(const std::string& program, const std::string& fileName, bool fromDesktop);

// fileName inside program's per-user cache directory, the directory made if missing, with
// mode 0700; "" when it cannot be had. The directory is $XDG_CACHE_HOME/<program> (made with
// any missing parents: the user named it), or $HOME/.cache/<program> when XDG_CACHE_HOME is
// unset or not absolute; only .cache and <program> are ever made inside the home, and
// nothing at all without an absolute HOME. <program> itself must be a directory of this
// process's (effective) user, not a link to one: a link there is never followed, another
// user's directory never used, and the user's own one open to others is narrowed to 0700.
// The parents may be links.
std::string CacheScratchPlace(const std::string& program, const std::string& fileName);

// Path of this program's scratch file ("mem.wav" or "smb.wav", relative to the working
// directory unless a directory is given). Set once at start-up; a save still under way
// goes to the path it was asked for.
void SetScratchFile(std::string path);
// The same for a place held open: every save goes into that directory, whatever its path
// names later. ScratchFile() is the place's path.
void SetScratchFile(FilePlace place);
std::string ScratchFile();
// Where the scratch file goes when its own place cannot take it (read-only, full, /proc):
// locate() returns the new path, making its directory, or "" when there is none. Asked
// at most once, on the writer thread; the path it gives becomes ScratchFile().
void SetScratchFallback(std::function<std::string()> locate);
// The same with a place held open; a place whose path is "" when there is none.
void SetScratchFallbackPlace(std::function<FilePlace()> locate);

// Waits until the scratch file holds the last sound handed to SaveWave, or has failed to.
void FinishSaving();

// The path as the user can find it: a relative one with the working directory in front,
// byte for byte as the file system names it.
std::string FullPath(const std::string& path);

// Removes the temporary file of a save that is under way, if any; the scratch file itself
// is left as it was. Async-signal-safe: for a handler that ends the process in the middle
// of a save, so no half-written file is left behind.
void RemoveSaveInFlight();

} // namespace WaveBld

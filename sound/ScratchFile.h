// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The scratch file: where it goes, where it moves when its place takes no file, writing it
// whole and atomically off the caller's thread, and what the user is told about it.

#include <functional>
#include <string>

namespace WaveBld {

// Path of this program's scratch file ("mem.wav" or "smb.wav", relative to the working
// directory unless a directory is given). Set once at start-up; a save still under way
// goes to the path it was asked for.
void SetScratchFile(std::string path);
std::string ScratchFile();
// Where the scratch file goes when its own place cannot take it (read-only, full, /proc):
// locate() returns the new path, making its directory, or "" when there is none. Asked
// at most once, on the writer thread; the path it gives becomes ScratchFile().
void SetScratchFallback(std::function<std::string()> locate);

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

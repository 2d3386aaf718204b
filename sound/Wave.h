// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The WAV scratch file: writing it safely and playing it.

#include "Player.h"
#include "WaveFormat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WaveBld {

class Wave {
public:
    // The 44-byte RIFF/WAVE header of a 16-bit mono PCM file.
    using WAVHEADER = FileHeader;

    // Replaces the scratch file with the header and the low 16 bits of each sample, and
    // keeps the sound in memory for PlayWave. When the file cannot be written there, it
    // moves once to the fallback place (see SetScratchFallback); when it can be written
    // nowhere, the sound still plays from memory. Each change is told once, in one line on
    // standard error. dotSamples: the dot length the sound was made with, so a later sound
    // cutting it off keeps a dot's silence between the two (0: not a Morse sound).
    void SaveWave(const int* data, int length, int sampleRate, int dotSamples = 0);
    // Starts playing the last sound saved and returns at once, cutting off any sound
    // playing; silence when nothing has been saved since SetScratchFile. The file is not
    // read back: whatever is at its path now, the sound is this program's own.
    void PlayWave();
    // Silences whatever plays; harmless when nothing does.
    void StopWave();
};

// While one lives, SaveWave keeps each sound in samples instead: the scratch file, the
// sound a replay plays, the header f and where the file goes stay as they are. Lets a
// caller see what a synthesis makes without changing what the program plays. One at a time.
class SaveAside {
public:
    SaveAside();
    ~SaveAside();
    SaveAside(const SaveAside&) = delete;
    SaveAside& operator=(const SaveAside&) = delete;

    std::vector<std::int16_t> samples;
};

// Where PlayWave and StopWave go. The default plays through the desktop's sound server
// (PulseAudio or PipeWire); tests may install their own. Not owned; nullptr restores the
// default.
void SetPlayer(Player* player);
Player& CurrentPlayer();
// Lets the default player reach the sound server now, so the first sound does not wait
// for the connection. Returns at once; does nothing while another player is installed.
void ConnectPlayer();

// The header of the last file written.
extern Wave::WAVHEADER f;

// Path of this program's scratch file ("mem.wav" or "smb.wav", relative to the
// working directory unless a directory is given). Set once at start-up.
void SetScratchFile(std::string path);
const std::string& ScratchFile();
// Where the scratch file goes when its own place cannot take it (read-only, full, /proc):
// locate() returns the new path, making its directory, or "" when there is none. Asked
// at most once; the path it gives becomes ScratchFile().
void SetScratchFallback(std::function<std::string()> locate);

// The path as the user can find it: a relative one with the working directory in front,
// byte for byte as the file system names it.
std::string FullPath(const std::string& path);

// Removes the temporary file of a save that is under way, if any; the scratch file itself
// is left as it was. Async-signal-safe: for a handler that ends the process in the middle
// of a save, so no half-written file is left behind.
void RemoveSaveInFlight();

} // namespace WaveBld

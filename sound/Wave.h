// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the trainers do with a sound: play it, stop it, keep it in the scratch file.

#include "Clip.h"
#include "WaveFormat.h"

namespace WaveBld {

class Wave {
public:
    // The 44-byte RIFF/WAVE header of a 16-bit mono PCM file.
    using WAVHEADER = FileHeader;

    // Has the scratch file replaced with the header and the samples of sound, and returns at
    // once: a writer thread of its own writes it a moment later, so a key's sound never waits
    // for the disk nor shares the machine with it on its way to the speaker. The last sound
    // handed over wins; FinishSaving waits for it. When the file cannot be written there, it
    // moves once to the fallback place (see SetScratchFallback); when it can be written
    // nowhere, the sound still plays. Each change is told once, in one line on standard
    // error. (ScratchFile.cpp)
    void SaveWave(ClipRef sound);
    // Starts playing sound and returns at once, cutting off any sound playing; nullptr plays
    // silence. (Playback.cpp)
    void PlayWave(ClipRef sound);
    // Silences whatever plays; harmless when nothing does. (Playback.cpp)
    void StopWave();
};

} // namespace WaveBld

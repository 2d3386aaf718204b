// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The WAV scratch file: writing it safely, reading it back, playing it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WaveBld {

class Wave {
public:
    // The 44-byte RIFF/WAVE header of a 16-bit mono PCM file.
    struct WAVHEADER {
        char riffTag[4];
        std::uint32_t riffSize;
        char waveTag[4];
        char fmtTag[4];
        std::uint32_t fmtSize;
        std::uint16_t audioFormat;
        std::uint16_t channels;
        std::uint32_t samplesPerSec;
        std::uint32_t bytesPerSec;
        std::uint16_t blockAlign;
        std::uint16_t bitsPerSample;
        char dataTag[4];
        std::uint32_t dataSize;
    };

    // Replaces the scratch file with the header and the low 16 bits of each sample. When
    // the file cannot be written there, it moves once to the fallback place (see
    // SetScratchFallback); when it can be written nowhere, the sound is kept in memory, so
    // the next play is this sound and never the old file. Each change is told once, in one
    // line on standard error.
    void SaveWave(const int* data, int length, int sampleRate);
    // Starts playing the scratch file (or the sound kept in memory) and returns at once,
    // cutting off any sound playing.
    void PlayWave();
    // Silences whatever plays; harmless when nothing does.
    void StopWave();
};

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

inline constexpr int kHeaderBytes = 44;
std::uint32_t DataBytes(int length); // bytes of sample data for length samples
std::uint32_t RiffSize(int length);  // the RIFF chunk size field

// The whole file image: header then samples, little-endian.
std::vector<std::uint8_t> EncodeWave(const int* data, int length, int sampleRate);

// Parses a file image of the layout SaveWave writes (16-bit mono PCM at 44.1 kHz).
// Returns false, leaving samples empty, for anything else or anything truncated.
bool DecodeWave(const std::uint8_t* bytes, std::size_t size, std::vector<std::int16_t>& samples);

// Reads a whole regular file of at most kMaxWaveFileBytes and decodes it as DecodeWave does.
// Returns false, leaving samples empty, for a missing, unreadable, oversized or foreign file.
inline constexpr std::size_t kMaxWaveFileBytes = 64u << 20;
bool ReadWaveFile(const std::string& path, std::vector<std::int16_t>& samples);

// Where PlayWave and StopWave go. The default plays through the desktop's sound server
// (PulseAudio or PipeWire); tests may install their own. Not owned; nullptr restores the
// default.
class Player {
public:
    virtual ~Player() = default;
    virtual void Play(const std::string& path) = 0;
    virtual void Stop() = 0;
};
void SetPlayer(Player* player);
Player& CurrentPlayer();
// Lets the default player reach the sound server now, so the first sound does not wait
// for the connection. Returns at once; does nothing while another player is installed.
void ConnectPlayer();

} // namespace WaveBld

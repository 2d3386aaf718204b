// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file format of the scratch file: the header and the whole image.

#include <cstdint>
#include <vector>

namespace WaveBld {

// The 44-byte RIFF/WAVE header of a 16-bit mono PCM file.
struct FileHeader {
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

inline constexpr int kHeaderBytes = 44;
std::uint32_t DataBytes(int length); // bytes of sample data for length samples
std::uint32_t RiffSize(int length);  // the RIFF chunk size field

// The header record of a file of length samples.
FileHeader MakeHeader(int length, int sampleRate);

// The whole file image: header then samples, little-endian.
std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples, int sampleRate);

} // namespace WaveBld

// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveFormat.h"

#include <cstring>

namespace WaveBld {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerFrame = kChannels * kBitsPerSample / 8;

void Put16(std::uint8_t*& p, std::uint16_t v) {
    *p++ = static_cast<std::uint8_t>(v);
    *p++ = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t*& p, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        *p++ = static_cast<std::uint8_t>(v >> shift);
    }
}

void PutTag(std::uint8_t*& p, const char (&tag)[4]) {
    std::memcpy(p, tag, 4);
    p += 4;
}

} // namespace

std::uint32_t DataBytes(int length) {
    // A length of zero or less stores no samples, and the header says so.
    return length > 0 ? static_cast<std::uint32_t>(length) * kBitsPerSample / 8 : 0;
}

std::uint32_t RiffSize(int length) {
    // 36: the rest of the header after the RIFF size field ("WAVE", the fmt chunk of 24
    // bytes and the data chunk's tag and size).
    return 36 + DataBytes(length);
}

FileHeader MakeHeader(int length, int sampleRate) {
    FileHeader h{};
    std::memcpy(h.riffTag, "RIFF", 4);
    h.riffSize = RiffSize(length);
    std::memcpy(h.waveTag, "WAVE", 4);
    std::memcpy(h.fmtTag, "fmt ", 4); // the trailing blank is part of the tag
    h.fmtSize = 16;                   // size of the PCM fmt chunk body
    h.audioFormat = kPcmFormat;       // 1: uncompressed PCM
    h.channels = kChannels;           // mono
    h.samplesPerSec = static_cast<std::uint32_t>(sampleRate);
    h.bytesPerSec = static_cast<std::uint32_t>(sampleRate) * kBytesPerFrame;
    h.blockAlign = kBytesPerFrame; // 2: one 16-bit sample per frame
    h.bitsPerSample = kBitsPerSample;
    std::memcpy(h.dataTag, "data", 4);
    h.dataSize = DataBytes(length);
    return h;
}

std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples, int sampleRate) {
    const int length = static_cast<int>(samples.size());
    const FileHeader h = MakeHeader(length, sampleRate);
    std::vector<std::uint8_t> image(kHeaderBytes + static_cast<std::size_t>(h.dataSize));
    std::uint8_t* p = image.data();
    // Field by field rather than the record's memory, so padding and host byte order never
    // reach the file: every number is little-endian.
    PutTag(p, h.riffTag);
    Put32(p, h.riffSize);
    PutTag(p, h.waveTag);
    PutTag(p, h.fmtTag);
    Put32(p, h.fmtSize);
    Put16(p, h.audioFormat);
    Put16(p, h.channels);
    Put32(p, h.samplesPerSec);
    Put32(p, h.bytesPerSec);
    Put16(p, h.blockAlign);
    Put16(p, h.bitsPerSample);
    PutTag(p, h.dataTag);
    Put32(p, h.dataSize);
    for (const std::int16_t sample : samples) {
        Put16(p, static_cast<std::uint16_t>(sample));
    }
    return image;
}

} // namespace WaveBld

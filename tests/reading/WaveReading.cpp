// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveReading.h"

#include "SampleRate.h"
#include "WaveFormat.h"

#include <cstring>

namespace TestCommon {

namespace {

using WaveBld::kHeaderBytes;

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBytesPerFrame = 2;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kPlayRate = WaveBld::kSampleRate; // the only rate read back

std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool HasTag(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

} // namespace

// Accepts exactly the layout the scratch file is written in at 44.1 kHz: the image must be the
// header plus dataSize bytes, no more and no less. A truncated file is rejected rather than played
// in part, and so is trailing data, which this library never writes.
bool DecodeWave(const std::uint8_t* bytes, std::size_t size, std::vector<std::int16_t>& samples) {
    samples.clear();
    if (bytes == nullptr || size < static_cast<std::size_t>(kHeaderBytes)) {
        return false;
    }
    const std::uint32_t dataSize = Get32(bytes + 40);
    const bool layout =
        HasTag(bytes, "RIFF") && HasTag(bytes + 8, "WAVE") && HasTag(bytes + 12, "fmt ") &&
        Get32(bytes + 16) == 16 && Get16(bytes + 20) == kPcmFormat &&
        Get16(bytes + 22) == kChannels && Get32(bytes + 24) == kPlayRate &&
        Get32(bytes + 28) == kPlayRate * kBytesPerFrame && Get16(bytes + 32) == kBytesPerFrame &&
        Get16(bytes + 34) == kBitsPerSample && HasTag(bytes + 36, "data");
    if (!layout || dataSize % kBytesPerFrame != 0) {
        return false;
    }
    // Compared in 64 bits so no field value can wrap.
    if (Get32(bytes + 4) != std::uint64_t{36} + dataSize ||
        size - kHeaderBytes != std::uint64_t{dataSize}) {
        return false;
    }
    samples.resize(dataSize / kBytesPerFrame);
    const std::uint8_t* p = bytes + kHeaderBytes;
    for (std::int16_t& s : samples) {
        s = static_cast<std::int16_t>(Get16(p));
        p += 2;
    }
    return true;
}

} // namespace TestCommon

// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveFormat.h"

#include "SampleRate.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WaveBld {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kPlayRate = kSampleRate; // the only rate read back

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

std::vector<std::uint8_t> EncodeWave(const int* data, int length, int sampleRate) {
    if (data == nullptr || length < 0) {
        length = 0;
    }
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
    // Each sample keeps the low 16 bits of its integer.
    for (int i = 0; i < length; ++i) {
        Put16(p, static_cast<std::uint16_t>(data[i]));
    }
    return image;
}

// Accepts exactly the layout EncodeWave writes at 44.1 kHz: the image must be the header
// plus dataSize bytes, no more and no less. A truncated file is rejected rather than
// played in part, and so is trailing data, which this library never writes.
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

bool ReadWaveFile(const std::string& path, std::vector<std::int16_t>& samples) {
    samples.clear();
    // O_NONBLOCK: a FIFO planted at the name must not hang the caller; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    std::vector<std::uint8_t> bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<std::size_t>(st.st_size) <= kMaxWaveFileBytes;
    if (ok) {
        // One byte more than the size seen, so a file that grew meanwhile is noticed.
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        ok = ok && got <= static_cast<std::size_t>(st.st_size);
        bytes.resize(got);
    }
    ::close(fd);
    return ok && DecodeWave(bytes.data(), bytes.size(), samples);
}

} // namespace WaveBld

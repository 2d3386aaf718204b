// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveReading.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace TestCommon {

bool ReadWaveFile(const std::string& path, std::vector<std::int16_t>& samples) {
    samples.clear();
    // The path is UTF-8, as the scratch file's are on Windows.
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxWaveFileBytes) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    // One byte more than the size seen, so a file that grew meanwhile is noticed.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad() || got > size) {
        return false;
    }
    bytes.resize(got);
    return DecodeWave(bytes.data(), bytes.size(), samples);
}

} // namespace TestCommon

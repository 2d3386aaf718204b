// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a scratch file back, for the tests and the fuzz target: the program itself never
// reads it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TestCommon {

// Parses a file image of the layout SaveWave writes (16-bit mono PCM at 44.1 kHz).
// Returns false, leaving samples empty, for anything else or anything truncated.
bool DecodeWave(const std::uint8_t* bytes, std::size_t size, std::vector<std::int16_t>& samples);

// Reads a whole regular file of at most kMaxWaveFileBytes and decodes it as DecodeWave does.
// Returns false, leaving samples empty, for a missing, unreadable, oversized or foreign file.
inline constexpr std::size_t kMaxWaveFileBytes = 64u << 20;
bool ReadWaveFile(const std::string& path, std::vector<std::int16_t>& samples);

} // namespace TestCommon

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace WaveBld {

// The one rate of the library: synthesis, the scratch file and playback.
inline constexpr int kSampleRate = 44100; // samples per second

} // namespace WaveBld

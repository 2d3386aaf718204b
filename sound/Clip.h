// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sound as synthesis makes it: what the player plays and the scratch file holds.

#include <cstdint>
#include <memory>
#include <vector>

namespace WaveBld {

struct Clip {
    std::vector<std::int16_t> samples;
    int dotSamples = 0; // samples; 0 when the sound is no Morse
};

// A sound travels shared and unchangeable: the window keeps it for replays while the player
// and the scratch file's writer hold the same samples.
using ClipRef = std::shared_ptr<const Clip>;

} // namespace WaveBld

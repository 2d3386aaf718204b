// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace WaveBld {

// A sound as saved: its samples and the dot length it was made with.
struct Clip {
    std::vector<std::int16_t> samples;
    int dotSamples = 0; // samples; 0 when the sound is no Morse
};

// Where PlayWave and StopWave go (see SetPlayer in Wave.h).
class Player {
public:
    virtual ~Player() = default;
    // Cuts off whatever plays and starts clip; nullptr plays silence.
    virtual void Play(std::shared_ptr<const Clip> clip) = 0;
    virtual void Stop() = 0;
};

} // namespace WaveBld

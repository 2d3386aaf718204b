// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clip.h"

namespace WaveBld {

// Where PlayWave and StopWave go (see SetPlayer in Playback.h).
class Player {
public:
    virtual ~Player() = default;
    // Cuts off whatever plays and starts clip; nullptr plays silence.
    virtual void Play(ClipRef clip) = 0;
    virtual void Stop() = 0;
};

} // namespace WaveBld

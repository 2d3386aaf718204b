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

// Where PlayWave and StopWave go. The default plays through the desktop's sound server
// (PulseAudio or PipeWire); tests may install their own. Not owned; nullptr restores the
// default.
class Player {
public:
    virtual ~Player() = default;
    // Cuts off whatever plays and starts clip; nullptr plays silence.
    virtual void Play(std::shared_ptr<const Clip> clip) = 0;
    virtual void Stop() = 0;
};
void SetPlayer(Player* player);
Player& CurrentPlayer();
// Lets the default player reach the sound server now, so the first sound does not wait
// for the connection. Returns at once; does nothing while another player is installed.
void ConnectPlayer();

} // namespace WaveBld

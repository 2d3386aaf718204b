// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace WaveBld {

// Where PlayWave and StopWave go. The default plays through the desktop's sound server
// (PulseAudio or PipeWire); tests may install their own. Not owned; nullptr restores the
// default.
class Player {
public:
    virtual ~Player() = default;
    virtual void Play(const std::string& path) = 0;
    virtual void Stop() = 0;
};
void SetPlayer(Player* player);
Player& CurrentPlayer();
// Lets the default player reach the sound server now, so the first sound does not wait
// for the connection. Returns at once; does nothing while another player is installed.
void ConnectPlayer();

} // namespace WaveBld

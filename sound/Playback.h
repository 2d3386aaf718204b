// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which player PlayWave and StopWave go to.

#include "Player.h"

namespace WaveBld {

// The default plays through the desktop's sound server (PulseAudio or PipeWire), or ALSA's
// default device while none answers; tests may install their own. Not owned; nullptr
// restores the default.
void SetPlayer(Player* player);
Player& CurrentPlayer();
// Lets the default player reach the sound server now, so the first sound does not wait
// for the connection. Returns at once; does nothing while another player is installed.
void ConnectPlayer();

} // namespace WaveBld

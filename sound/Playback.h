// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which player PlayWave and StopWave go to. The default player is the platform's:
// Playback_linux.cpp plays through the desktop's sound server (PulseAudio or PipeWire), or
// ALSA's default device while none answers; Playback_windows.cpp through the Windows audio
// engine (WASAPI).

#include "Player.h"

namespace WaveBld {

// Tests may install their own player. Not owned; nullptr restores the default.
void SetPlayer(Player* player);
Player& CurrentPlayer();
// Lets the default player reach its output now, so the first sound does not wait for the
// connection. Returns at once; does nothing while another player is installed.
void ConnectPlayer();

// How the desktop's mixer shows the default player's sound; before it is first used.
// Unnamed, the sound goes by the program's file name.
void NameDefaultPlayer(PlayerName name);
// The platform's player, made on first use.
Player& DefaultPlayer();

} // namespace WaveBld

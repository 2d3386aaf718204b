// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The default player: one playback stream on the desktop's sound server (PulseAudio, or
// PipeWire's pulse server), opened at start-up, corked after kIdleRelease (Player.h) without
// a sound, so the server can let the output sleep, and opened anew after a
// server that stopped answering comes back; ALSA's default device while no server answers.

#include "Player.h"

#include <chrono>
#include <memory>
#include <string>

namespace WaveBld {

// Names the stream of PulsePlayer(); before it is first used. Unnamed, the stream goes by the
// program's file name.
void NamePulsePlayer(PlayerName name);
Player& PulsePlayer();
// A player of its own with another idle time, for tests.
std::unique_ptr<Player> MakePulsePlayer(std::chrono::milliseconds idleRelease,
                                        PlayerName name = {});

} // namespace WaveBld

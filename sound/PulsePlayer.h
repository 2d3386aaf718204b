// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The default player: one playback stream on the desktop's sound server (PulseAudio, or
// PipeWire's pulse server), kept open for the life of the process and corked while idle.

#include "Player.h"

#include <chrono>
#include <memory>

namespace WaveBld {

// After this long without a sound the stream is corked, so the server can let the output
// sleep; the next sound uncorks it.
inline constexpr std::chrono::seconds kIdleRelease{30};

Player& PulsePlayer();
// A player of its own with another idle time, for tests.
std::unique_ptr<Player> MakePulsePlayer(std::chrono::milliseconds idleRelease);

} // namespace WaveBld

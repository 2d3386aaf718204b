// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The default player: one playback stream on the desktop's sound server (PulseAudio, or
// PipeWire's pulse server), kept open and running for the life of the process.

#include "Player.h"

namespace WaveBld {

Player& PulsePlayer();

} // namespace WaveBld

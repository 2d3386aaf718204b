// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The default player: one playback stream on the desktop's sound server (PulseAudio, or
// PipeWire's pulse server), opened at start-up, corked while idle and opened anew after a
// server that stopped answering comes back; ALSA's default device while no server answers.

#include "Player.h"

#include <chrono>
#include <memory>
#include <string>

namespace WaveBld {

// After this long without a sound the stream is corked, so the server can let the output
// sleep; the next sound uncorks it.
inline constexpr std::chrono::seconds kIdleRelease{30};

// How a desktop's mixer shows this program's sound.
struct PlayerName {
    std::string name; // "Holdtone": what the mixer shows
    std::string id;   // "holdtone": the desktop file's name, which the desktop knows it by
    std::string icon; // "holdtone": the icon's name in the icon theme
};

// Names the stream of PulsePlayer(); before it is first used. Unnamed, the stream goes by the
// program's file name.
void NamePulsePlayer(PlayerName name);
Player& PulsePlayer();
// A player of its own with another idle time, for tests.
std::unique_ptr<Player> MakePulsePlayer(std::chrono::milliseconds idleRelease,
                                        PlayerName name = {});

} // namespace WaveBld

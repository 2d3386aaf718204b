// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clip.h"

#include <chrono>
#include <functional>
#include <string>

namespace WaveBld {

// After this long without a sound the default player lets the output go (a corked stream,
// a closed device), so the sound card can sleep; the next sound takes it again.
inline constexpr std::chrono::seconds kIdleRelease{30};

// How a desktop's mixer shows this program's sound.
struct PlayerName {
    std::string name; // "Holdtone": what the mixer shows
    std::string id;   // "holdtone": the desktop file's name, which the desktop knows it by
    std::string icon; // "holdtone": the icon's name in the icon theme
};

// Told whenever a player's output changes between usable and not: usable with a short
// description of the device ("ALSA default device"), or not usable with the reason it could
// not be opened. Told from the player's own thread, except when that thread cannot be
// started: then once, from the constructor, and the player drops every request from then on.
using OutputReport = std::function<void(bool usable, const std::string& detail)>;

// Where PlayWave and StopWave go (see SetPlayer in Playback.h).
class Player {
public:
    virtual ~Player() = default;
    // Cuts off whatever plays and starts clip; nullptr plays silence.
    virtual void Play(ClipRef clip) = 0;
    virtual void Stop() = 0;
};

} // namespace WaveBld

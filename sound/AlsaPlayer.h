// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player for machines with no sound server: ALSA's "default" device, opened with
// libasound at run time, played from a thread of the player's own.

#include "Player.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace WaveBld {

// Told whenever the output changes between usable and not: usable with a short description
// of the device ("ALSA default device"), or not usable with the reason it could not be
// opened. Told from the player's own thread, except when that thread cannot be started:
// then once, from the constructor, and the player drops every request from then on.
using OutputReport = std::function<void(bool usable, const std::string& detail)>;

// The device is opened for the first sound and closed again once the last sound has ended
// and idleRelease has passed with nothing asked for, so the device can sleep and other
// programs can have it; the next sound opens it again.
std::unique_ptr<Player> MakeAlsaPlayer(std::chrono::milliseconds idleRelease, OutputReport report);

} // namespace WaveBld

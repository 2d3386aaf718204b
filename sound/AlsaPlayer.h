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

// The device is opened for the first sound and closed again once the last sound has ended
// and idleRelease has passed with nothing asked for, so the device can sleep and other
// programs can have it; the next sound opens it again.
std::unique_ptr<Player> MakeAlsaPlayer(std::chrono::milliseconds idleRelease, OutputReport report);

} // namespace WaveBld

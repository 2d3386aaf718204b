// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Windows player: a shared-mode stream on the default output device of the Windows audio
// engine (WASAPI), played from a thread of the player's own that the engine's event wakes
// once per engine period. The stream is kept running while sounds come and only a little is
// written ahead of the engine, so a new sound is heard soon and replaces what was to follow;
// a cut fades and keeps a dot of silence (WriteAhead.h). A change of the default device moves
// the stream to the new one.

#include "Player.h"

#include <chrono>
#include <memory>

namespace WaveBld {

// The stream is let go once the last sound has ended and idleRelease has passed with nothing
// asked for; the next sound opens it again. report hears each change of the output: not
// usable while there is no output device.
std::unique_ptr<Player> MakeWasapiPlayer(std::chrono::milliseconds idleRelease,
                                         OutputReport report);

} // namespace WaveBld

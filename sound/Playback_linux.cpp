// SPDX-License-Identifier: GPL-3.0-or-later
// Linux's default player: the sound server's stream, with ALSA behind it (PulsePlayer.h).

#include "Playback.h"

#include "PulsePlayer.h"

#include <utility>

namespace WaveBld {

void NameDefaultPlayer(PlayerName name) {
    NamePulsePlayer(std::move(name));
}

Player& DefaultPlayer() {
    return PulsePlayer();
}

} // namespace WaveBld

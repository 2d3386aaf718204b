// SPDX-License-Identifier: GPL-3.0-or-later
#include "Playback.h"

#include "PulsePlayer.h"
#include "Wave.h"

#include <utility>

namespace WaveBld {

namespace {

// Routes Wave's play and stop calls to the installed player, or to PulsePlayer's while the pointer
// is null.
Player* installedPlayer = nullptr;

} // namespace

void SetPlayer(Player* player) {
    installedPlayer = player;
}

Player& CurrentPlayer() {
    return installedPlayer != nullptr ? *installedPlayer : PulsePlayer();
}

void ConnectPlayer() {
    if (installedPlayer == nullptr) {
        // The first call constructs the static player, whose constructor starts connecting on
        // another thread.
        PulsePlayer();
    }
}

void Wave::PlayWave(ClipRef sound) {
    CurrentPlayer().Play(std::move(sound));
}

void Wave::StopWave() {
    CurrentPlayer().Stop();
}

} // namespace WaveBld

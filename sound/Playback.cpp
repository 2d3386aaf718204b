// SPDX-License-Identifier: GPL-3.0-or-later
#include "Playback.h"

#include "Wave.h"

#include <utility>

namespace WaveBld {

namespace {

// Sends PlayWave and StopWave to the installed player, else to the platform's; the pointer must be
// reset before that player is destroyed.
Player* installedPlayer = nullptr;

} // namespace

void SetPlayer(Player* player) {
    installedPlayer = player;
}

Player& CurrentPlayer() {
    return installedPlayer != nullptr ? *installedPlayer : DefaultPlayer();
}

void ConnectPlayer() {
    if (installedPlayer == nullptr) {
        // Called only so that the player gets made; the reference is dropped.
        DefaultPlayer();
    }
}

void Wave::PlayWave(ClipRef sound) {
    CurrentPlayer().Play(std::move(sound));
}

void Wave::StopWave() {
    CurrentPlayer().Stop();
}

} // namespace WaveBld

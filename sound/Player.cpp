// SPDX-License-Identifier: GPL-3.0-or-later
#include "Player.h"

#include "PulsePlayer.h"

namespace WaveBld {

namespace {

// Chooses the player afresh at each call, so a change counts from the next one.
Player* installedPlayer = nullptr;

} // namespace

void SetPlayer(Player* player) {
    installedPlayer = player;
}

Player& CurrentPlayer() {
    // With a player installed, PulsePlayer() is not evaluated, so no default is constructed here.
    return installedPlayer != nullptr ? *installedPlayer : PulsePlayer();
}

void ConnectPlayer() {
    if (installedPlayer == nullptr) {
        PulsePlayer();
    }
}

} // namespace WaveBld

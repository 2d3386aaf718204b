// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' default player: a stream on the Windows audio engine (WasapiPlayer.h).

#include "Playback.h"

#include "Output.h"
#include "WasapiPlayer.h"

#include <memory>
#include <string>

namespace WaveBld {

// The volume mixer names a program's sound by its file's description and icon (the
// program's resource file), so there is nothing to tell the stream.
void NameDefaultPlayer(PlayerName) {}

Player& DefaultPlayer() {
    // The audio engine is Windows' sound server: a usable output is the usual start.
    static const std::unique_ptr<Player> player =
        MakeWasapiPlayer(kIdleRelease, [](bool usable, const std::string& detail) {
            TellOutput(usable ? Output::Server : Output::None, detail);
        });
    return *player;
}

} // namespace WaveBld

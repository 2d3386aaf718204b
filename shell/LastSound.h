// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sound a window made last: what its replays play and its scratch file holds.

#include "Clip.h"

namespace Shell {

class LastSound {
public:
    // The sound of a new synthesis; it reaches the scratch file with its first play.
    void Make(WaveBld::ClipRef sound);
    // Plays the last sound made, cutting off whatever plays, and only then hands a new one to
    // the scratch file's writer: the speaker comes first.
    void Play();
    // Silences whatever plays.
    static void Stop();

private:
    WaveBld::ClipRef sound_;
    bool saved_ = true; // nothing to save until a sound is made
};

} // namespace Shell

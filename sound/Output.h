// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the learner hears sound through, as the players find out. Each change is said once,
// in one line on standard error; a window asks whether any sound can be heard at all.

#include <string>

namespace WaveBld {

enum class Output {
    Server, // the desktop's sound server
    Alsa,   // ALSA's default device, with no sound server to take the sound
    None,   // nothing: the trainer goes on in silence
};

// detail: for Alsa and None, why there is no server and what became of ALSA.
void TellOutput(Output output, const std::string& detail);

// Why no sound can be heard, or "" while some output takes it (or none was tried yet).
std::string NoSoundReason();

} // namespace WaveBld

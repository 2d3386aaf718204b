// SPDX-License-Identifier: GPL-3.0-or-later
#include "LastSound.h"

#include "Wave.h"

#include <utility>

namespace Shell {

void LastSound::Make(WaveBld::ClipRef sound) {
    sound_ = std::move(sound);
    saved_ = false;
}

void LastSound::Play() {
    WaveBld::Wave().PlayWave(sound_);
    // The exchange marks the sound saved and yields the old flag, so only the first Play after a
    // Make hands it over.
    if (!std::exchange(saved_, true)) {
        WaveBld::Wave().SaveWave(sound_);
    }
}

void LastSound::Stop() {
    WaveBld::Wave().StopWave();
}

} // namespace Shell

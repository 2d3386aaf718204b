#pragma once

// The default player: one SDL2 audio device, opened on the first play and kept open.

#include "Wave.h"

namespace WaveBld {

Player& SdlPlayer();

} // namespace WaveBld

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The header record of a file of a given length; shared by the file writer and the encoder.

#include "Wave.h"

namespace WaveBld {

Wave::WAVHEADER MakeHeader(int length, int sampleRate);

} // namespace WaveBld

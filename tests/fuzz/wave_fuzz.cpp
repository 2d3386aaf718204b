// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the WAV reader the tests read scratch files with: any bytes may be
// given to it. Besides crashes and sanitizer reports it checks that whatever is accepted is
// exactly what the writer would produce for the samples read.

#include "SampleRate.h"
#include "WaveFormat.h"
#include "WaveReading.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::int16_t> samples;
    if (!TestCommon::DecodeWave(data, size, samples)) {
        if (!samples.empty()) {
            std::abort();
        }
        return 0;
    }
    const auto image = WaveBld::EncodeWave(samples, WaveBld::kSampleRate);
    if (image.size() != size || !std::equal(image.begin(), image.end(), data)) {
        std::abort();
    }
    return 0;
}

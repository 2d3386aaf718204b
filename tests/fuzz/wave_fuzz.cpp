// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the WAV reader: any bytes may sit at the scratch file's name.
// Besides crashes and sanitizer reports it checks that whatever is accepted is exactly
// what the writer would produce for the samples read.

#include "Wave.h"
#include "WaveFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::int16_t> samples;
    if (!WaveBld::DecodeWave(data, size, samples)) {
        if (!samples.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::vector<int> wide(samples.begin(), samples.end());
    const auto image = WaveBld::EncodeWave(wide.data(), static_cast<int>(wide.size()), 44100);
    if (image.size() != size || !std::equal(image.begin(), image.end(), data)) {
        std::abort();
    }
    return 0;
}

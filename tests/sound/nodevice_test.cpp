// Without an audio device playing does nothing; a later play opens the device.

#include "Wave.h"

#include "DiskOutput.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(NoDevice, PlayAndStopDoNothingThenNextPlayRetries) {
    TempDir dir;
    WaveBld::SetScratchFile(dir / "mem.wav");
    const std::vector<int> samples(4410, 1234);
    WaveBld::Wave().SaveWave(samples.data(), static_cast<int>(samples.size()), 44100);

    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    WaveBld::Wave().PlayWave();
    WaveBld::Wave().StopWave();
    WaveBld::Wave().PlayWave();

    const std::string raw = dir / "out.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    WaveBld::Wave().PlayWave();
    const DiskOutput out(raw);
    EXPECT_TRUE(out.WaitFor(
        [](const auto& s) { return std::count(s.begin(), s.end(), std::int16_t{1234}) == 4410; }));
    WaveBld::Wave().StopWave();
}

} // namespace

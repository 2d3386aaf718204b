// SPDX-License-Identifier: GPL-3.0-or-later
// A sound server that is absent or hung: playing never blocks the caller, and sound comes
// back with the server.

#include "Wave.h"

#include "DiskOutput.h"
#include "PrivateServer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace {

constexpr std::int16_t kLevel = 1234;
constexpr std::size_t kLength = 4410; // samples

std::size_t Heard(const std::vector<std::int16_t>& s, std::size_t from) {
    return static_cast<std::size_t>(
        std::count(s.begin() + std::min(from, s.size()), s.end(), kLevel));
}

// A sound of one level, told apart from any other by it.
WaveBld::ClipRef Level() {
    auto sound = std::make_shared<WaveBld::Clip>();
    sound->samples.assign(kLength, kLevel);
    return sound;
}

// Play and stop, on another thread; false when they have not returned within a second.
bool PlayAndStopReturn() {
    auto calls = std::async(std::launch::async, [] {
        WaveBld::Wave().PlayWave(Level());
        WaveBld::Wave().StopWave();
        WaveBld::Wave().PlayWave(Level());
    });
    return calls.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
}

// Plays until the sound is heard whole; the number of plays it took, or 0.
int PlaysUntilHeard(const PrivateServer& server, int attempts) {
    for (int n = 1; n <= attempts; ++n) {
        const std::size_t from = server.out.Count();
        WaveBld::Wave().PlayWave(Level());
        if (server.out.WaitFor([&](const auto& s) { return Heard(s, from) == kLength; },
                               std::chrono::seconds(1))) {
            return n;
        }
    }
    return 0;
}

// The first play after the server starts opens a new connection; on a busy machine that
// can take longer than a play may wait to start (the player then drops it rather than
// play it late), so the sound may come with the second play.
TEST(NoServer, PlayAndStopReturnAtOnceThenSoundComesWithTheServer) {
    if (!PrivateServer::ToolsPresent()) {
        GTEST_SKIP() << "needs pulseaudio, pactl and parec";
    }
    TempDir dir;
    const std::string socket = dir / "pulse.sock";
    PrivateServer::UseSocket(dir, socket);
    EXPECT_TRUE(PlayAndStopReturn());

    const PrivateServer server(dir, socket);
    ASSERT_TRUE(server.Up());
    EXPECT_GT(PlaysUntilHeard(server, 5), 0) << "never heard";
}

TEST(HungServer, CallsReturnAtOnceAndSoundComesBackWithTheServer) {
    if (!PrivateServer::ToolsPresent()) {
        GTEST_SKIP() << "needs pulseaudio, pactl and parec";
    }
    TempDir dir;
    const PrivateServer server(dir, dir / "pulse.sock");
    ASSERT_TRUE(server.Up());
    // Stopped before the first play, so the player meets it while connecting.
    server.Pause();
    EXPECT_TRUE(PlayAndStopReturn());
    EXPECT_TRUE(PlayAndStopReturn());
    server.Resume();
    EXPECT_GT(PlaysUntilHeard(server, 10), 0);

    // Stopped while the stream is open.
    server.Pause();
    EXPECT_TRUE(PlayAndStopReturn());
    server.Resume();
    EXPECT_GT(PlaysUntilHeard(server, 10), 0);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// A sound server that is absent or hung: playing never blocks the caller, and sound comes
// back with the server.

#include "Playback.h"
#include "PulsePlayer.h"
#include "SampleRate.h"
#include "Wave.h"

#include "DiskOutput.h"
#include "PrivateServer.h"
#include "Relay.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

constexpr std::size_t kRate = WaveBld::kSampleRate;
constexpr std::int16_t kLevel = 1234;
constexpr std::size_t kLength = 4410; // samples

std::size_t CountOf(const std::vector<std::int16_t>& s, std::int16_t level, std::size_t from = 0) {
    return static_cast<std::size_t>(
        std::count(s.begin() + std::min(from, s.size()), s.end(), level));
}

std::size_t Heard(const std::vector<std::int16_t>& s, std::size_t from) {
    return CountOf(s, kLevel, from);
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
int PlaysUntilHeard(const PrivateServer& server, int attempts,
                    WaveBld::Player& player = WaveBld::CurrentPlayer()) {
    for (int n = 1; n <= attempts; ++n) {
        const std::size_t from = server.out.Count();
        player.Play(Level());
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

// A server that stops right after it has answered: the answer, still on its way when a
// sound is asked for, does not serve it, or the stopped server would play it whenever it
// wakes. Only the answer to a question asked after the sound shows the server alive.
TEST(HungServer, AnAnswerSentBeforeItStoppedServesNoSound) {
    if (!PrivateServer::ToolsPresent()) {
        GTEST_SKIP() << "needs pulseaudio, pactl and parec";
    }
    TempDir dir;
    const PrivateServer server(dir, dir / "pulse.sock");
    ASSERT_TRUE(server.Up());
    Relay relay(dir / "relay.sock", dir / "pulse.sock");
    ASSERT_TRUE(relay.Ok());
    ::setenv("PULSE_SERVER", ("unix:" + (dir / "relay.sock")).c_str(), 1);
    const auto player = WaveBld::MakePulsePlayer(std::chrono::seconds(30));
    ASSERT_GT(PlaysUntilHeard(server, 10, *player), 0);

    relay.HoldReplies(true);
    player->Stop(); // asks the server where it reads
    ASSERT_TRUE(PrivateServer::WaitFor([&] { return relay.Held() > 0; })) << "no answer";
    server.Pause();
    player->Play(Level());
    // The player takes the sound while the answer is still held, then gets the answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    relay.HoldReplies(false);
    // Resumed once the sound would be late, before the player gives up on the server.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.Resume();
    const std::size_t resumedAt = server.out.Count();
    ASSERT_TRUE(server.out.WaitForGrowth(resumedAt, kLength * 10));
    EXPECT_EQ(Heard(server.out.Samples(), resumedAt), 0u) << "a sound played late";
    EXPECT_GT(PlaysUntilHeard(server, 10, *player), 0) << "no sound after the server resumed";
}

} // namespace

// A server that stops in the middle of a long sound: once it resumes, it plays no more of the
// sound than the buffer the player keeps ahead of its read index, however long it stood.
TEST(HungServer, ASoundUnderWayPlaysAtMostTheHeldBufferAfterItResumes) {
    if (!PrivateServer::ToolsPresent()) {
        GTEST_SKIP() << "needs pulseaudio, pactl and parec";
    }
    constexpr std::int16_t kLong = 3456;
    constexpr std::size_t kHeldAtMost = kRate * 35 / 100; // 250 ms held, 100 ms of margin
    TempDir dir;
    const PrivateServer server(dir, dir / "pulse.sock");
    ASSERT_TRUE(server.Up());
    const auto player = WaveBld::MakePulsePlayer(std::chrono::seconds(30));
    ASSERT_GT(PlaysUntilHeard(server, 10, *player), 0);

    auto sound = std::make_shared<WaveBld::Clip>();
    sound->samples.assign(10 * kRate, kLong); // 10 s
    const auto heard = [&] { return CountOf(server.out.Samples(), kLong); };
    player->Play(sound);
    ASSERT_TRUE(server.out.WaitFor([&](const auto&) { return heard() > kRate / 2; }));
    server.Pause();
    std::this_thread::sleep_for(std::chrono::seconds(4)); // the stall
    const std::size_t before = heard();
    server.Resume();
    const std::size_t resumedAt = server.out.Count();
    ASSERT_TRUE(server.out.WaitForGrowth(resumedAt, 2 * kRate));
    EXPECT_LE(heard() - before, kHeldAtMost)
        << "of the sound under way, " << (heard() - before) * 1000 / kRate
        << " ms played after the server resumed";
}

// A server slow to take the player's first connection (stopped for 400 ms as the player
// starts): the sound asked for meanwhile is heard whole once the stream opens, rather than
// dropped as a late answer to a key.
TEST(SlowStart, ASoundAskedBeforeTheFirstStreamOpensIsHeardWholeOnceItOpens) {
    if (!PrivateServer::ToolsPresent()) {
        GTEST_SKIP() << "needs pulseaudio, pactl and parec";
    }
    TempDir dir;
    const PrivateServer server(dir, dir / "pulse.sock");
    ASSERT_TRUE(server.Up());
    server.Pause();
    const auto player = WaveBld::MakePulsePlayer(std::chrono::seconds(30));
    const std::size_t from = server.out.Count();
    player->Play(Level());
    std::this_thread::sleep_for(std::chrono::milliseconds(400)); // the slow start
    server.Resume();
    EXPECT_TRUE(server.out.WaitFor([&](const auto& s) { return Heard(s, from) == kLength; },
                                   std::chrono::seconds(5)))
        << Heard(server.out.Samples(), from) << " of " << kLength << " samples heard";
}

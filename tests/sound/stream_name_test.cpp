// SPDX-License-Identifier: GPL-3.0-or-later
// What a desktop's mixer reads off the player's stream, read back from a private server.

#include "PulsePlayer.h"

#include "PrivateServer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Starts a private server once, plays a clip through a named player until the server's output
// holds that clip's level, then keeps pactl's list of streams as text. The tests only search that
// text, one property each, so they share the server, player and list held in static members. The
// list must be taken while the player still has its stream. Where setup gives up before making a
// player, the tests skip.
constexpr std::int16_t kLevel = 2345;
constexpr std::size_t kLength = 4410; // samples

struct Property {
    // Ends up in the test's name, so it may hold only letters, digits and underscores.
    const char* label;
    const char* key;
    const char* value;
};

// The name given to the player below, as the server tells it.
const Property kProperties[] = {
    {"ApplicationName", "application.name", "Backtone"},
    {"ApplicationId", "application.id", "backtone"},
    {"IconName", "application.icon_name", "backtone"},
    {"MediaRole", "media.role", "game"},
};

// Gathers standard output only. A failed popen gives an empty string, and the command's exit
// status is dropped.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            text.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return text;
}

class StreamName : public ::testing::TestWithParam<Property> {
protected:
    // One server and one named stream per process, playing until the server has heard it.
    static void SetUpTestSuite() {
        if (!PrivateServer::ToolsPresent()) {
            return;
        }
        dir = new TempDir;
        server = new PrivateServer(*dir, *dir / "pulse.sock");
        if (!server->Up()) {
            return;
        }
        player =
            WaveBld::MakePulsePlayer(std::chrono::seconds(30), {"Backtone", "backtone", "backtone"})
                .release();
        auto sound = std::make_shared<WaveBld::Clip>();
        sound->samples.assign(kLength, kLevel);
        // Up to ten plays, each given a second to be heard. Taking the count before Play keeps
        // earlier sound from matching.
        for (int attempt = 0; attempt < 10 && !heard; ++attempt) {
            const std::size_t from = server->out.Count();
            player->Play(sound);
            heard = server->out.WaitFor(
                [&](const auto& s) {
                    // The min keeps the start iterator inside s. One sample of exactly 2345 is
                    // enough.
                    return std::count(s.begin() + std::min(from, s.size()), s.end(), kLevel) > 0;
                },
                std::chrono::seconds(1));
        }
        inputs = Output("pactl list sink-inputs");
    }
    // Reverse order of creation: the player goes while its server exists, and the server before
    // the directory of its socket. After an early return in setup, deleting null does nothing.
    static void TearDownTestSuite() {
        delete player;
        delete server;
        delete dir;
    }

    static TempDir* dir;
    static PrivateServer* server;
    static WaveBld::Player* player;
    static bool heard;
    static std::string inputs; // pactl's list of the server's streams
};

TempDir* StreamName::dir = nullptr;
PrivateServer* StreamName::server = nullptr;
WaveBld::Player* StreamName::player = nullptr;
bool StreamName::heard = false;
std::string StreamName::inputs;

TEST_P(StreamName, IsWhatTheServerTellsOfTheStream) {
    if (server == nullptr || !server->Up()) {
        GTEST_SKIP() << "needs pulseaudio, pactl and parec";
    }
    ASSERT_TRUE(heard) << "no sound reached the server";
    const Property& p = GetParam();
    // For the first property this is application.name = "Backtone", quotes included.
    const std::string line = std::string(p.key) + " = \"" + p.value + "\"";
    EXPECT_NE(inputs.find(line), std::string::npos) << "no " << line << " in\n" << inputs;
}

INSTANTIATE_TEST_SUITE_P(Properties, StreamName, ::testing::ValuesIn(kProperties),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// What the listener hears when a stream is fed by the rules of ServerFeed.h: a server that
// takes the writes as libpulse places them, answers where it reads and reads on; the sounds
// asked for, the cuts between them, a quiet, a late answer, a suspended or standing output and
// a server that stops reading.

#include "Cases.h"
#include "ServerFeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace {

using WaveBld::Clip;
using WaveBld::FeedClock;
using WaveBld::kHeldAheadSamples;
using WaveBld::Outcome;
using WaveBld::Seek;
using WaveBld::Write;

using TestCommon::PrintTo;

// What the sink holds at each answer: enough that a write needs no more than the least margin.
constexpr std::uint64_t kSinkHolds_us = 50'000;
const std::int64_t kMargin = WaveBld::WriteMargin(kSinkHolds_us, kSinkHolds_us, 0); // samples
constexpr int kDot = 40;                                                            // samples
constexpr std::int64_t kChunk = 441; // samples the server reads between two answers, 10 ms

// A server as the feed meets it: what it holds by stream index, where it reads, where a
// relative write goes, the writes on their way to it, and what the listener heard, one sample
// per stream index read.
struct Server {
    struct Sent {
        std::vector<std::int16_t> samples;
        Write write;
    };

    std::vector<std::int16_t> held;
    std::int64_t read = 0;
    std::int64_t write = 0;
    std::deque<Sent> sent;
    std::vector<std::int16_t> heard;
    bool suspended = false;

    void Deliver() {
        for (const Sent& s : sent) {
            const std::int64_t at = s.write.seek == Seek::Absolute ? s.write.at
                                    : s.write.seek == Seek::OnRead ? read
                                                                   : write;
            const auto end = static_cast<std::size_t>(at) + s.samples.size();
            held.resize(std::max(held.size(), end), 0);
            std::copy(s.samples.begin(), s.samples.end(), held.begin() + at);
            write = static_cast<std::int64_t>(end);
        }
        sent.clear();
    }
    void Flush() {
        Deliver();
        held.resize(std::min(held.size(), static_cast<std::size_t>(read)));
        write = read;
    }
    void Read(std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i, ++read) {
            const auto at = static_cast<std::size_t>(read);
            heard.push_back(at < held.size() ? held[at] : 0);
        }
    }
};

// A constant sound of level, its first sample silent as a synthesised tone's is.
Clip Sound(std::int16_t level, std::size_t n) {
    Clip clip;
    clip.samples.assign(n, level);
    clip.samples[0] = 0;
    clip.dotSamples = kDot;
    return clip;
}

// Two elements of 4000 with 600 samples of silence between them.
Clip TwoElements() {
    Clip clip = Sound(4000, 100);
    clip.samples.resize(700, 0);
    clip.samples.resize(800, 4000);
    return clip;
}

// The long sound is fed in several writes.
const Clip kSounds[] = {Sound(1000, 3 * kHeldAheadSamples), Sound(-2000, 300), Sound(3000, 300),
                        TwoElements()};
constexpr int kLong = 0, kB = 1, kC = 2, kElements = 3;
constexpr std::int16_t kLevels[] = {1000, -2000, 3000, 4000};

// The player's side, as StreamPlayer takes the server's answers, without the server's API.
struct Trainer {
    Server server;
    WaveBld::StreamState state;
    std::optional<WaveBld::Asked> wanted;
    FeedClock::time_point now{};
    int dropped = 0;
    std::int64_t maxAhead = 0; // samples the server held past its read index, at the most

    void Want(const Clip* clip) {
        wanted = WaveBld::Asked{clip, now};
        state.timing = WaveBld::Wanted(state.timing);
        state.timing.inFlight = true;
    }
    // The server takes what was sent before and answers the question in flight, or one asked
    // now.
    void Answer() {
        server.Deliver();
        maxAhead = std::max(maxAhead, server.write - server.read);
        ExpectHeldAsTheFeedSays();
        const WaveBld::Answer answer = WaveBld::Answered(state.timing);
        state.timing = answer.question;
        if (!answer.fresh) {
            state.timing.inFlight = true;
            return;
        }
        const WaveBld::Told told{server.read, server.write,     kSinkHolds_us,
                                 0,           server.suspended, now};
        WaveBld::Turn turn = WaveBld::Take(std::move(state), wanted, told);
        state = std::move(turn.state);
        dropped += wanted && (turn.outcome == Outcome::Stands || turn.outcome == Outcome::Late ||
                              turn.outcome == Outcome::Suspended);
        wanted.reset();
        if (turn.flush) {
            server.Flush();
        }
        Send(turn.write);
        state.timing.inFlight = state.timing.inFlight || turn.ask;
    }
    // The server asks for more.
    void AskedForMore() {
        const Write w = WaveBld::NextWrite(state.feed, state.watch.read, kHeldAheadSamples);
        Send(w);
        state.feed = WaveBld::Wrote(std::move(state.feed), w);
    }
    void Send(const Write& w) {
        if (w.count > 0) {
            const auto from =
                state.feed.content.samples.begin() + static_cast<std::ptrdiff_t>(w.from);
            server.sent.push_back(
                {std::vector<std::int16_t>(from, from + static_cast<std::ptrdiff_t>(w.count)), w});
        }
    }
    // What the feed takes the server to hold is what it holds, once all sent has arrived.
    void ExpectHeldAsTheFeedSays() const {
        const WaveBld::Feed feed = WaveBld::Locate(state.feed, server.write);
        const auto& c = feed.content;
        for (std::int64_t i = std::max(server.read, c.base); i < c.base + feed.fed; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const std::int16_t held = at < server.held.size() ? server.held[at] : 0;
            ASSERT_EQ(held, c.samples[static_cast<std::size_t>(i - c.base)]) << "at " << i;
        }
    }
    // The server reads on, answering every kChunk; what it is given reaches it before it
    // reads more (a Read step reads while writes are on their way).
    void Run(std::int64_t samples) {
        for (std::int64_t done = 0; done < samples; done += kChunk) {
            Answer();
            server.Deliver();
            server.Read(std::min(kChunk, samples - done));
            now += std::chrono::milliseconds(10);
        }
    }
};

enum class Do { Play, Stop, Answer, AskedForMore, Read, Run, Wait, Suspend };
struct Step {
    Do what;
    std::int64_t arg = 0; // Play: the sound; Read, Run: samples; Wait: ms; Suspend: 1 or 0
};
Step Play(int sound) {
    return {Do::Play, sound};
}
Step Read(std::int64_t samples) {
    return {Do::Read, samples};
}
Step Run(std::int64_t samples) {
    return {Do::Run, samples};
}
Step Wait(int ms) {
    return {Do::Wait, ms};
}
Step Suspend(bool suspended) {
    return {Do::Suspend, suspended};
}
constexpr Step kAnswer{Do::Answer};
constexpr Step kStop{Do::Stop};
constexpr Step kAskedForMore{Do::AskedForMore};

struct ScenarioCase {
    const char* name;
    std::vector<Step> steps;
    int last;                // the sound heard last, whole; -1: a stop
    std::int64_t lastAt;     // where it is heard from (a stop: where silence starts)
    std::int64_t firstHeard; // samples of the first sound's level heard
    int dropped;             // plays dropped: late, or while the output stood or slept
    std::int64_t maxAhead;   // samples held past the read index, at the most
};

class Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Scenario, TheListenerHearsEachSoundWholeAfterADotOfSilence) {
    const ScenarioCase& c = GetParam();
    Trainer t;
    int first = -1;
    for (const Step& step : c.steps) {
        switch (step.what) {
        case Do::Play:
            first = first < 0 ? static_cast<int>(step.arg) : first;
            t.Want(&kSounds[step.arg]);
            break;
        case Do::Stop:
            t.Want(nullptr);
            break;
        case Do::Answer:
            t.Answer();
            break;
        case Do::AskedForMore:
            t.AskedForMore();
            break;
        case Do::Read:
            t.server.Read(step.arg);
            break;
        case Do::Run:
            t.Run(step.arg);
            break;
        case Do::Wait:
            t.now += std::chrono::milliseconds(step.arg);
            break;
        case Do::Suspend:
            t.server.suspended = step.arg != 0;
            break;
        }
    }
    const auto& heard = t.server.heard;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), kLevels[first]), c.firstHeard);
    EXPECT_EQ(t.dropped, c.dropped);
    EXPECT_LE(t.maxAhead, c.maxAhead);
    const auto at = heard.begin() + c.lastAt;
    auto after = at;
    if (c.last >= 0) {
        const auto& s = kSounds[c.last].samples;
        ASSERT_LE(c.lastAt + static_cast<std::int64_t>(s.size()),
                  static_cast<std::int64_t>(heard.size()));
        EXPECT_TRUE(std::equal(s.begin(), s.end(), at)) << "not heard whole from " << c.lastAt;
        after = at + static_cast<std::ptrdiff_t>(s.size());
        const auto firstTone = std::find_if(at, after, [](std::int16_t v) { return v != 0; });
        const auto before = std::find_if(std::make_reverse_iterator(at), heard.rend(),
                                         [](std::int16_t v) { return v != 0; });
        if (before != heard.rend()) {
            EXPECT_GE(firstTone - before.base(), kDot) << "the silence before the last sound";
        }
    }
    EXPECT_TRUE(std::all_of(after, heard.end(), [](std::int16_t v) { return v == 0; }))
        << "something sounds after the last sound";
}

// A cut at read index r lands at r + kMargin; its fade's last sample above zero is
// kFadeSamples - 2 past it, and the new sound starts a dot after that, its first sample
// silent.
std::int64_t Cut(std::int64_t r) {
    return r + kMargin + WaveBld::kFadeSamples - 2 + 1 + kDot - 1;
}

// Samples that hear the long sound out, from its start.
constexpr std::int64_t kWhole = 3 * kHeldAheadSamples + kChunk;

INSTANTIATE_TEST_SUITE_P(
    Cases, Scenario,
    ::testing::Values(
        ScenarioCase{"cut_inside_a_tone",
                     {Play(kLong), kAnswer, Run(kChunk), Play(kB), kAnswer, Run(2000)},
                     kB,
                     Cut(kChunk),
                     kChunk + kMargin - 1,
                     0,
                     kHeldAheadSamples + kMargin},
        // The silence between two elements: faded all the same, the second never heard.
        ScenarioCase{"cut_in_a_silence",
                     {Play(kElements), kAnswer, Run(150), Play(kB), kAnswer, Run(2000)},
                     kB,
                     150 + kMargin + WaveBld::kFadeSamples,
                     99,
                     0,
                     kHeldAheadSamples + kMargin},
        // The first sound is written at the read index and the second asked for before the
        // server told where the first landed, 20 samples later than it was asked.
        ScenarioCase{
            "cut_twice_before_the_first_is_placed",
            {Play(kLong), kAnswer, Play(kB), Read(20), kAnswer, Read(100), kAnswer, Run(2000)},
            kB,
            Cut(120),
            120 + kMargin - 21,
            0,
            kHeldAheadSamples + kMargin},
        ScenarioCase{"start_after_quiet",
                     {Play(kB), kAnswer, Run(5000), Play(kC), kAnswer, Run(1000)},
                     kC,
                     5000,
                     299,
                     0,
                     kHeldAheadSamples},
        // The output stops reading while it holds the first sound: what it holds is dropped,
        // so is a sound asked for meanwhile, and the next is heard once it reads again.
        ScenarioCase{"after_a_standing_output",
                     {Play(kLong), kAnswer, Run(kChunk), kAnswer, Wait(200), kAnswer, Wait(200),
                      kAnswer, Play(kB), kAnswer, Read(100), Play(kC), kAnswer, Run(1000)},
                     kC,
                     kChunk + 100,
                     kChunk - 1,
                     1,
                     kHeldAheadSamples},
        // A server that reads nothing is given nothing more, whatever it asks for, and the
        // rest follows once it reads again.
        ScenarioCase{"a_server_that_stops_gets_no_more",
                     {Play(kLong), kAnswer, Run(kChunk), kAnswer, kAskedForMore, Wait(20), kAnswer,
                      kAskedForMore, kAnswer, Run(kWhole)},
                     kLong,
                     0,
                     kWhole - kChunk - 1,
                     0,
                     kHeldAheadSamples},
        // An answer later than the start window: the sound asked for is dropped, what sounds
        // goes on.
        ScenarioCase{"a_late_answer_drops_the_sound",
                     {Play(kLong), kAnswer, Run(kChunk), Play(kB), Wait(151), kAnswer, Run(kWhole)},
                     kLong,
                     0,
                     kWhole - kChunk - 1,
                     1,
                     kHeldAheadSamples},
        ScenarioCase{"a_suspended_output_drops_what_it_holds",
                     {Play(kLong), kAnswer, Run(kChunk), Suspend(true), Play(kB), kAnswer,
                      Suspend(false), Read(100), Play(kC), kAnswer, Run(1000)},
                     kC,
                     kChunk + 100,
                     kChunk - 1,
                     1,
                     kHeldAheadSamples},
        ScenarioCase{"stop_fades_a_tone",
                     {Play(kLong), kAnswer, Run(kChunk), kStop, kAnswer, Run(1000)},
                     -1,
                     kChunk + kMargin + WaveBld::kFadeSamples - 1,
                     kChunk + kMargin - 1,
                     0,
                     kHeldAheadSamples + kMargin}),
    TestCommon::ByName());

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of a server's stream one by one: the next write, a placement, the write margin,
// the start windows, a server that stops answering, the idle time, which answer serves a
// sound, an output that stands.

#include "Cases.h"
#include "ServerFeed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using WaveBld::Clip;
using WaveBld::Feed;
using WaveBld::FeedClock;
using WaveBld::Seek;
using WaveBld::StreamContent;
using WaveBld::Write;

using TestCommon::PrintTo;

constexpr std::int64_t kAhead = 100; // samples held ahead of the read index
constexpr std::int64_t kMargin = 10; // samples
constexpr int kDot = 40;             // samples

Feed Held(std::int64_t base, std::size_t size, std::int64_t writeFrom, std::int64_t fed,
          bool baseKnown) {
    Feed feed;
    feed.content.base = base;
    feed.content.samples.assign(size, 1000);
    feed.writeFrom = writeFrom;
    feed.fed = fed;
    feed.baseKnown = baseKnown;
    return feed;
}

struct NextCase {
    const char* name;
    Feed feed;
    std::int64_t readIndex;
    Write want;
};

class NextWrite : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextWrite, WritesWhatIsDueAndNoMore) {
    const NextCase& c = GetParam();
    const Write w = WaveBld::NextWrite(c.feed, c.readIndex, kAhead);
    EXPECT_EQ(w.count, c.want.count);
    if (c.want.count > 0) {
        EXPECT_EQ(w.from, c.want.from);
        EXPECT_EQ(w.seek, c.want.seek);
        EXPECT_EQ(w.at, c.want.at);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextWrite,
    ::testing::Values(
        NextCase{"first_write_at_a_told_base",
                 Held(1000, 500, 50, 50, true),
                 1000,
                 {50, kAhead, Seek::Absolute, 1050}},
        NextCase{"first_write_at_the_read_index",
                 Held(0, 500, 0, 0, false),
                 0,
                 {0, kAhead, Seek::OnRead, 0}},
        NextCase{"first_write_of_a_short_sound",
                 Held(1000, 80, 0, 0, true),
                 1000,
                 {0, 80, Seek::Absolute, 1000}},
        NextCase{"the_rest_waits_for_the_first_to_be_placed", Held(0, 500, 0, 100, false), 50, {}},
        NextCase{"the_rest_up_to_held_ahead_past_the_read",
                 Held(1000, 500, 0, 100, true),
                 1050,
                 {100, 50, Seek::Relative, 0}},
        NextCase{"a_server_that_reads_nothing_gets_nothing_more",
                 Held(1000, 500, 0, 100, true),
                 1000,
                 {}},
        NextCase{
            "a_read_told_before_the_write_gets_nothing", Held(1000, 500, 0, 100, true), 900, {}},
        NextCase{"the_end_of_the_content", Held(1000, 500, 0, 500, true), 1400, {}},
        NextCase{
            "the_last_samples", Held(1000, 500, 0, 450, true), 1400, {450, 50, Seek::Relative, 0}},
        NextCase{"nothing_held", Feed{}, 0, {}}),
    TestCommon::ByName());

// A constant sound of level, its first sample silent as a synthesised tone's is.
Clip Sound(std::int16_t level, std::size_t n) {
    Clip clip;
    clip.samples.assign(n, level);
    clip.samples[0] = 0;
    clip.dotSamples = kDot;
    return clip;
}

struct PlaceCase {
    const char* name;
    Feed old;
    std::int64_t readIndex;
    bool baseKnown;         // after the placement
    std::int64_t writeAt;   // the stream index its first write goes to, when baseKnown
    std::int64_t firstTone; // stream index of the new sound's first tone sample
};

class Place : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Place, StartsTheWriteWhereNothingIsLeftUnfed) {
    const PlaceCase& c = GetParam();
    const Clip next = Sound(-5000, 300);
    WaveBld::CutPlan plan = WaveBld::PlanCut(c.old.content, c.readIndex, kMargin, &next);
    ASSERT_TRUE(plan.write);
    const Feed feed = WaveBld::Place(c.old, std::move(plan), c.readIndex);
    EXPECT_EQ(feed.fed, feed.writeFrom) << "nothing of the placement is written yet";
    EXPECT_EQ(feed.baseKnown, c.baseKnown);
    const Write w = WaveBld::NextWrite(feed, c.readIndex, kAhead);
    ASSERT_GT(w.count, 0u);
    if (c.baseKnown) {
        EXPECT_EQ(w.seek, Seek::Absolute);
        EXPECT_EQ(w.at, c.writeAt);
        EXPECT_GE(feed.content.base, c.readIndex) << "nothing before the read index is held";
    } else {
        EXPECT_EQ(w.seek, Seek::OnRead);
    }
    const auto& s = feed.content.samples;
    const auto tone = std::find(s.begin(), s.end(), -5000);
    ASSERT_NE(tone, s.end());
    EXPECT_EQ(feed.content.base + (tone - s.begin()), c.firstTone);
}

// Held(5000, 1000, ...): a tone from 5000 to 5999. A cut's fade ends with its last sample
// above zero at kFadeSamples - 2 past the cut; the new tone follows a dot after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Place,
    ::testing::Values(
        // The old tone fed to 5300, the cut at 5210: a fade, a dot, the new sound's tone.
        PlaceCase{"cut_inside_what_was_fed", Held(5000, 1000, 0, 300, true), 5200, true,
                  5200 + kMargin, 5200 + kMargin + WaveBld::kFadeSamples - 1 + kDot},
        // The old tone fed to 5205 only: the write starts there, the old tone up to the cut.
        PlaceCase{"cut_past_what_was_fed", Held(5000, 1000, 0, 205, true), 5200, true, 5205,
                  5200 + kMargin + WaveBld::kFadeSamples - 1 + kDot},
        // The server read past all it was given: the write starts at the read index.
        PlaceCase{"cut_after_the_server_ran_dry", Held(5000, 1000, 0, 100, true), 5200, true, 5200,
                  5200 + kMargin + WaveBld::kFadeSamples - 1 + kDot},
        // Silence heard for longer than a dot: at the read index, wherever it is by then.
        PlaceCase{"start_after_quiet", Held(5000, 1000, 0, 1000, true), 9000, false, 0, 9001},
        PlaceCase{"start_with_nothing_held", Feed{}, 9000, false, 0, 9001},
        // Half a dot of silence heard: the rest of the dot first, the silence from the read
        // index on written with it.
        PlaceCase{"start_inside_a_dot_of_silence", Held(5000, 1000, 0, 1000, true), 6020, true,
                  6020, 5999 + 1 + kDot}),
    TestCommon::ByName());

struct MarginCase {
    const char* name;
    std::uint64_t sinkLatency_us;
    std::uint64_t sinkBlock_us;
    std::uint64_t since_us;
    std::int64_t margin; // samples
};

class WriteMargin : public ::testing::TestWithParam<MarginCase> {};

TEST_P(WriteMargin, LandsPastWhatTheSinkMayReadFirst) {
    const MarginCase& c = GetParam();
    EXPECT_EQ(WaveBld::WriteMargin(c.sinkLatency_us, c.sinkBlock_us, c.since_us), c.margin);
}

// Samples at 44.1 kHz, rounded down.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteMargin,
    ::testing::Values(MarginCase{"sink_holding_plenty", 50'000, 30'000, 0, 88},   // 2 ms
                      MarginCase{"sink_about_to_read", 10'000, 30'000, 0, 1323},  // 30 ms
                      MarginCase{"block_never_told", 0, 0, 0, 128},               // a period
                      MarginCase{"long_block_held_short", 0, 500'000, 0, 4410},   // 100 ms
                      MarginCase{"answer_of_a_while_ago", 50'000, 30'000, 40'000, // 70 ms
                                 3087},
                      MarginCase{"answer_older_than_the_start_window", 50'000, 30'000, 400'000,
                                 7938}), // 180 ms
    TestCommon::ByName());

struct StartCase {
    const char* name;
    bool sound; // false: a stop
    bool openedOnce;
    std::chrono::milliseconds waited;
    bool expired;
};

class StartWindow : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartWindow, DropsOnlyASoundPastItsWindow) {
    const StartCase& c = GetParam();
    const Clip clip = Sound(1000, 10);
    const FeedClock::time_point asked{};
    EXPECT_EQ(WaveBld::StartExpired(c.sound ? &clip : nullptr, asked, asked + c.waited,
                                    WaveBld::StartWindow(c.openedOnce)),
              c.expired);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartWindow,
    ::testing::Values(StartCase{"in_time", true, true, 150ms, false},
                      StartCase{"past_the_window", true, true, 151ms, true},
                      StartCase{"first_open_window_in_time", true, false, 1000ms, false},
                      StartCase{"past_the_first_open_window", true, false, 1001ms, true},
                      StartCase{"a_stop_is_never_late", false, true, 5000ms, false}),
    TestCommon::ByName());

// A server's silence: how long its oldest unanswered request, and a connection not yet made,
// have waited (-1 ms: there is none), and what that calls for.
struct SilenceCase {
    const char* name;
    std::chrono::milliseconds unanswered;
    std::chrono::milliseconds connecting;
    bool stalled;       // plays are dropped
    bool answerOverdue; // the connection is dropped
    bool connectOverdue;
};

class ServerSilence : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(ServerSilence, DropsPlaysThenTheConnection) {
    const SilenceCase& c = GetParam();
    const FeedClock::time_point now = FeedClock::time_point{} + 1h;
    const auto since = [&](std::chrono::milliseconds waited) {
        return waited < 0ms ? WaveBld::Since() : WaveBld::Since(now - waited);
    };
    EXPECT_EQ(WaveBld::Stalled(since(c.unanswered), now), c.stalled);
    EXPECT_EQ(WaveBld::AnswerOverdue(since(c.unanswered), now), c.answerOverdue);
    EXPECT_EQ(WaveBld::ConnectOverdue(since(c.connecting), now), c.connectOverdue);
}

// kStallAfter 100 ms, kReplyTimeout 500 ms, kConnectTimeout 3 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerSilence,
    ::testing::Values(SilenceCase{"all_answered", -1ms, -1ms, false, false, false},
                      SilenceCase{"an_answer_on_its_way", 100ms, -1ms, false, false, false},
                      SilenceCase{"stalled", 101ms, -1ms, true, false, false},
                      SilenceCase{"still_stalled", 500ms, -1ms, true, false, false},
                      SilenceCase{"not_answering", 501ms, -1ms, true, true, false},
                      SilenceCase{"connecting", -1ms, 3000ms, false, false, false},
                      SilenceCase{"never_connected", -1ms, 3001ms, false, false, true}),
    TestCommon::ByName());

TEST(IdleAfter, WaitsForWhatIsStillToPlay) {
    EXPECT_EQ(WaveBld::IdleAfter(0, 300ms), 300ms);
    EXPECT_EQ(WaveBld::IdleAfter(WaveBld::kSampleRate / 2, 300ms), 800ms);
    EXPECT_EQ(WaveBld::IdleAfter(-WaveBld::kSampleRate, 300ms), 300ms) << "all played already";
}

TEST(Question, OnlyAnAnswerAskedAfterTheRequestServesIt) {
    WaveBld::Question asked{true, false};
    const auto onItsWay = WaveBld::Answered(WaveBld::Wanted(asked));
    EXPECT_FALSE(onItsWay.fresh) << "asked before the request";
    EXPECT_FALSE(onItsWay.question.inFlight);
    asked = WaveBld::Wanted(WaveBld::Question{}); // nothing in flight: the next is fresh
    asked.inFlight = true;
    EXPECT_TRUE(WaveBld::Answered(asked).fresh);
}

// One answer of the server to the watch: ms since the first, its read index, whether the
// stream held unread samples there, and whether the output stands after it.
struct Look {
    int at_ms;
    std::int64_t readIndex;
    bool holdsUnread;
    bool stands;
};

struct WatchCase {
    const char* name;
    std::vector<Look> looks;
};

class ReadWatch : public ::testing::TestWithParam<WatchCase> {};

TEST_P(ReadWatch, StandsOnlyWhileItReadsNothingOfWhatItHolds) {
    const WatchCase& c = GetParam();
    const FeedClock::time_point start{};
    WaveBld::ReadWatch watch;
    for (const Look& look : c.looks) {
        watch = WaveBld::Observe(watch, look.readIndex, look.holdsUnread,
                                 start + std::chrono::milliseconds(look.at_ms));
        EXPECT_EQ(watch.stands, look.stands) << "at " << look.at_ms << " ms";
        EXPECT_EQ(watch.read, look.readIndex);
    }
}

// kStandsAfter: 300 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWatch,
    ::testing::Values(WatchCase{"reading",
                                {{0, 0, true, false},
                                 {200, 100, true, false},
                                 {400, 200, true, false},
                                 {600, 300, true, false}}},
                      WatchCase{"stands_while_it_holds",
                                {{0, 0, true, false}, {300, 0, true, false}, {301, 0, true, true}}},
                      WatchCase{"a_quiet_stream_never_stands",
                                {{0, 0, false, false}, {5000, 0, false, false}}},
                      // A sound written into a quiet stream starts the watch anew.
                      WatchCase{"a_new_sound_starts_the_watch",
                                {{0, 0, false, false},
                                 {5000, 0, true, false},
                                 {5300, 0, true, false},
                                 {5301, 0, true, true}}},
                      // Dropped, it holds nothing, and still stands until the read index moves.
                      WatchCase{"stands_until_it_reads_again",
                                {{0, 0, true, false},
                                 {400, 0, true, true},
                                 {500, 0, false, true},
                                 {600, 40, false, false}}}),
    TestCommon::ByName());

} // namespace

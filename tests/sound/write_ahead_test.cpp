// SPDX-License-Identifier: GPL-3.0-or-later
// What a device written ahead plays, from the write-ahead core alone, with no device: where a
// new sound goes, the lead after opening, the idle release, a stall, the pacing by the clock.

#include "Cases.h"
#include "Cut.h"
#include "WriteAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace std::chrono_literals;

using WaveBld::AudioClock;
using WaveBld::Clip;
using WaveBld::kFadeSamples;
using WaveBld::WriteAhead;

using TestCommon::PrintTo;

constexpr std::int64_t kBuffer = 1000; // frames
constexpr std::int64_t kLead = 200;    // frames
constexpr std::int64_t kPeriod = 100;  // frames handed over at once
constexpr int kDot = 400;              // samples
constexpr std::int16_t kOld = 10000;   // the level of the sound cut off
constexpr std::int16_t kNew = -5000;   // the level of the sound asked for

const AudioClock::time_point kOpened{1h};

// A sound that starts with one silent sample, as every synthesised one does, then its
// elements: tone lengths and the silences between, alternating.
Clip Sound(std::int16_t level, std::vector<std::size_t> runs) {
    Clip clip;
    clip.samples.push_back(0);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        clip.samples.resize(clip.samples.size() + runs[i], i % 2 == 0 ? level : 0);
    }
    clip.dotSamples = kDot;
    return clip;
}

const Clip kDash = Sound(kOld, {2000});
const Clip kShort = Sound(kOld, {300});
const Clip kTwoElements = Sound(kOld, {1000, 1000, 1000}); // tones at 1..1000, 2001..3000
const Clip kNext = Sound(kNew, {300});

// Hands frames over period by period, as a device takes them, adding them to heard.
void Play(WriteAhead& ahead, std::int64_t frames, std::vector<std::int16_t>& heard) {
    std::vector<std::int16_t> period;
    for (std::int64_t done = 0; done < frames; done += std::ssize(period)) {
        period.assign(static_cast<std::size_t>(std::min(kPeriod, frames - done)), 0);
        ahead.NextPeriod(period, kOpened);
        heard.insert(heard.end(), period.begin(), period.end());
    }
}

// Where clip's samples are found in s, each place.
std::vector<std::int64_t> Places(const std::vector<std::int16_t>& s, const Clip& clip) {
    std::vector<std::int64_t> at;
    for (auto i = s.begin();
         (i = std::search(i, s.end(), clip.samples.begin(), clip.samples.end())) != s.end(); ++i) {
        at.push_back(i - s.begin());
    }
    return at;
}

struct PlaceCase {
    const char* name;
    const Clip* first;              // placed at the first frame, or nullptr
    std::int64_t cutAt;             // frames handed over before the next sound is asked for
    std::vector<const Clip*> asked; // in turn before the next write; nullptr: a stop
    bool opening;                   // the device is opened for the first of them
    std::int64_t starts;            // where next's first sample is heard; unused for a stop
};

class Placing : public ::testing::TestWithParam<PlaceCase> {};

// Whatever came before, the sound asked for is heard whole, once, where the row says, and
// nothing of the old sound after it; a tone cut off fades without a step larger than one
// fade step and is followed by at least a dot of silence.
TEST_P(Placing, TheNewSoundIsHeardWholeWhereItBelongs) {
    const PlaceCase& c = GetParam();
    WriteAhead ahead(kBuffer, kLead, kOpened);
    std::vector<std::int16_t> heard;
    if (c.first != nullptr) {
        ahead.Place(c.first, false);
    }
    Play(ahead, c.cutAt, heard);
    ASSERT_EQ(ahead.Position(), c.cutAt);
    for (std::size_t i = 0; i < c.asked.size(); ++i) {
        ahead.Place(c.asked[i], c.opening && i == 0);
    }
    const Clip* next = c.asked.back();
    Play(ahead, 6000, heard);

    const std::int64_t lastOld = [&] {
        for (std::int64_t i = c.cutAt + kFadeSamples - 1; i >= 0; --i) {
            if (heard[static_cast<std::size_t>(i)] > 0) {
                return i;
            }
        }
        return std::int64_t{-1};
    }();
    const auto sample = [&](std::int64_t i) { return heard[static_cast<std::size_t>(i)]; };
    for (std::int64_t i = std::max<std::int64_t>(c.cutAt, 1); i <= lastOld + 1; ++i) {
        ASSERT_LE(std::abs(sample(i) - sample(i - 1)), kOld / kFadeSamples + 1)
            << "the cut clicks at " << i;
    }
    for (std::int64_t i = lastOld + 1; i < std::ssize(heard); ++i) {
        ASSERT_LE(sample(i), 0) << "the old sound goes on at " << i;
    }
    if (next == nullptr) {
        return;
    }
    const auto at = Places(heard, *next);
    ASSERT_EQ(at.size(), 1u) << "not heard whole, once";
    EXPECT_EQ(at[0], c.starts);
    if (lastOld >= 0) {
        EXPECT_GE(at[0] + 1 - lastOld - 1, kDot) << "less than a dot between the two";
    }
    for (std::size_t i = static_cast<std::size_t>(at[0] + std::ssize(next->samples));
         i < heard.size(); ++i) {
        ASSERT_EQ(heard[i], 0) << "something after the sound at " << i;
    }
}

// kDash: its tone from 1 to 2000. A cut at 1000 fades over kFadeSamples from 1000 on, whose
// last step above zero is at 1000 + kFadeSamples - 2; a dot later, counting kNext's own
// first silent sample, kNext's tone starts.
constexpr std::int64_t kAfterTheFade = 1000 + kFadeSamples - 2 + 1 + kDot - 1;

const PlaceCase kPlaceCases[] = {
    {"in_silence_at_the_next_frame", nullptr, 500, {&kNext}, false, 500},
    {"asked_while_closed_gets_the_lead", nullptr, 0, {&kNext}, true, kLead},
    {"a_cut_inside_a_tone", &kDash, 1000, {&kNext}, false, kAfterTheFade},
    {"asked_twice_before_a_write", &kDash, 1000, {&kNext, &kNext}, false, kAfterTheFade},
    {"a_stop_then_a_sound_before_a_write", &kDash, 1000, {nullptr, &kNext}, false, kAfterTheFade},
    // kTwoElements is silent at 1300: the silence heard since 1000 counts towards the dot.
    {"a_cut_in_a_silence", &kTwoElements, 1300, {&kNext}, false, 1000 + 1 + kDot - 1},
    {"after_a_short_silence_waits_out_the_dot", &kShort, 500, {&kNext}, false, 300 + kDot},
    {"after_a_long_silence_at_the_next_frame", &kShort, 1200, {&kNext}, false, 1200},
    {"a_stop_inside_a_tone", &kDash, 1000, {nullptr}, false, 0},
    {"a_sound_then_a_stop_before_a_write", &kDash, 1000, {&kNext, nullptr}, false, 0},
    {"a_sound_then_a_stop_in_silence", &kShort, 1200, {&kNext, nullptr}, false, 0},
};

INSTANTIATE_TEST_SUITE_P(WriteAhead, Placing, ::testing::ValuesIn(kPlaceCases),
                         TestCommon::ByName());

struct IdleCase {
    const char* name;
    std::int64_t idleFrames;
    std::int64_t played; // frames handed over after kShort, whose last tone is at 300
    bool idle;
};

class Idling : public ::testing::TestWithParam<IdleCase> {};

// Idle once the last tone has left the device (a buffer after it was written) and the idle
// time has passed since; a device opened again afterwards plays the next sound whole after
// the lead.
TEST_P(Idling, ReleasedOnlyOnceTheToneHasPlayedOutAndTheIdleTimePassed) {
    const IdleCase& c = GetParam();
    WriteAhead ahead(kBuffer, kLead, kOpened);
    ahead.Place(&kShort, true);
    std::vector<std::int16_t> heard;
    Play(ahead, kLead + 301 + c.played, heard);
    EXPECT_EQ(ahead.Idle(c.idleFrames), c.idle);

    WriteAhead reopened(kBuffer, kLead, kOpened + 10s);
    reopened.Place(&kNext, true);
    std::vector<std::int16_t> after;
    Play(reopened, 1000, after);
    EXPECT_EQ(Places(after, kNext), std::vector<std::int64_t>{kLead});
}

const IdleCase kIdleCases[] = {
    {"tone_still_in_the_device", 0, kBuffer - 100, false},
    {"played_out_with_no_idle_time", 0, kBuffer, true},
    {"idle_time_not_yet_passed", 5000, kBuffer + 4900, false},
    {"idle_time_passed", 5000, kBuffer + 5000, true},
};

INSTANTIATE_TEST_SUITE_P(WriteAhead, Idling, ::testing::ValuesIn(kIdleCases), TestCommon::ByName());

struct StallCase {
    const char* name;
    AudioClock::duration stalled; // from the last write until the stall is found
    std::int64_t held;            // frames the device held after the last write
    std::int64_t position;        // the next frame to be written once the stall is over
    bool dropped;                 // kDash's time has passed whole
};

class Stalling : public ::testing::TestWithParam<StallCase> {};

// A stall skips what should have played meanwhile, so what is heard after it is what the
// clock says sounds now, never late; a sound whose time has passed is dropped, and the next
// one starts at once.
TEST_P(Stalling, SkipsWhatShouldHavePlayedMeanwhile) {
    const StallCase& c = GetParam();
    WriteAhead ahead(kBuffer, kLead, kOpened);
    ahead.Place(&kDash, false);
    std::vector<std::int16_t> heard;
    Play(ahead, 500, heard);
    EXPECT_EQ(ahead.Overdue(kOpened + c.stalled, c.held), c.position - 500);
    ahead.Stall(kOpened + c.stalled, c.held);
    EXPECT_EQ(ahead.Position(), c.position);
    heard.clear();
    Play(ahead, 100, heard);
    const std::int16_t expected = c.position + 100 <= 2001 ? kOld : 0;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), expected), 100) << "not what sounds now";
    EXPECT_EQ(ahead.Content().samples.empty(), c.dropped);
    // The next sound starts at the next frame when nothing sounds there any more.
    if (c.dropped) {
        ahead.Place(&kNext, false);
        EXPECT_EQ(ahead.Content().base, ahead.Position());
    }
}

const StallCase kStallCases[] = {
    // 1000 frames of the clock are 22.68 ms.
    {"shorter_than_what_was_held", 20ms, kBuffer, 500, false},
    {"into_the_sound", 30ms, kBuffer, 500 + WaveBld::FramesIn(30ms) - kBuffer, false},
    {"past_the_sound", 100ms, kBuffer, 500 + WaveBld::FramesIn(100ms) - kBuffer, true},
};

INSTANTIATE_TEST_SUITE_P(WriteAhead, Stalling, ::testing::ValuesIn(kStallCases),
                         TestCommon::ByName());

// A device that takes everything at once is paced by the clock, a buffer ahead of it; one
// that has shown less room than its buffer paces itself.
TEST(WriteAheadPacing, TheClockPacesADeviceThatNeverRunsOutOfRoom) {
    WriteAhead ahead(kBuffer, kLead, kOpened);
    EXPECT_EQ(ahead.PacedUntil(kBuffer, kOpened), std::nullopt) << "the first buffer waits";
    std::vector<std::int16_t> heard;
    Play(ahead, kBuffer, heard);
    EXPECT_EQ(ahead.PacedUntil(kPeriod, kOpened), kOpened + WaveBld::TimeOf(kPeriod));
    EXPECT_EQ(ahead.PacedUntil(kPeriod, kOpened + WaveBld::TimeOf(kPeriod)), std::nullopt);
    ahead.Room(kBuffer);
    EXPECT_NE(ahead.PacedUntil(kPeriod, kOpened), std::nullopt) << "room for a whole buffer";
    ahead.Room(kBuffer - kPeriod);
    EXPECT_EQ(ahead.PacedUntil(kPeriod, kOpened), std::nullopt) << "the device paces itself";
}

} // namespace

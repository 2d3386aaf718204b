// SPDX-License-Identifier: GPL-3.0-or-later
// Where a cut is written and what it writes: fade, a dot's silence, the new sound, padding.

#include "Cases.h"
#include "Cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using WaveBld::Clip;
using WaveBld::CutPlan;
using WaveBld::kFadeSamples;
using WaveBld::PlanCut;
using WaveBld::StreamContent;

using TestCommon::PrintTo;

constexpr std::int64_t kMargin = 10; // samples
constexpr int kDot = 400;            // samples

// A sound that starts with one silent sample, as every synthesised tone does, then level.
Clip Sound(std::int16_t level, std::size_t n, int dot = kDot) {
    Clip clip;
    clip.samples.assign(n, level);
    clip.samples[0] = 0;
    clip.dotSamples = dot;
    return clip;
}

// The stream holding a 1000-sample tone of 10000 from index 5000 on, then 500 samples of
// silence.
StreamContent Playing() {
    StreamContent old;
    old.base = 5000;
    old.samples.assign(1000, 10000);
    old.samples.resize(1500, 0);
    return old;
}

TEST(Cut, InsideAToneFadesThenKeepsADotOfSilence) {
    const Clip next = Sound(-5000, 300);
    const CutPlan plan = PlanCut(Playing(), 5200, kMargin, &next);
    ASSERT_TRUE(plan.write);
    EXPECT_FALSE(plan.atReadIndex);
    EXPECT_EQ(plan.at, 5200 + kMargin);
    const auto& s = plan.content.samples;
    // The fade: never a step larger than one fade step, down to silence.
    int previous = 10000;
    for (int i = 0; i < kFadeSamples; ++i) {
        EXPECT_LE(std::abs(s[i] - previous), 10000 / kFadeSamples + 1) << i;
        previous = s[i];
    }
    const auto lastTone = plan.content.LastToneBefore(plan.at + kFadeSamples);
    const auto firstNew =
        plan.at + static_cast<std::int64_t>(std::find(s.begin(), s.end(), -5000) - s.begin());
    EXPECT_EQ(firstNew - lastTone - 1, kDot) << "the silence between the two";
    EXPECT_GE(plan.content.End(), Playing().End()) << "the old sound's tail is covered";
}

TEST(Cut, InAGapCountsTheSilenceAlreadyHeard) {
    StreamContent old = Playing();
    old.samples.resize(3000, 0);
    std::fill(old.samples.begin() + 2000, old.samples.end(), 10000); // a second element
    const Clip next = Sound(-5000, 300);
    // 300 samples after the first element ended, inside the gap before the second.
    const CutPlan plan = PlanCut(old, 6300, kMargin, &next);
    const auto& s = plan.content.samples;
    const auto firstNew =
        plan.at + static_cast<std::int64_t>(std::find(s.begin(), s.end(), -5000) - s.begin());
    EXPECT_EQ(firstNew - 5999 - 1, kDot);
    EXPECT_EQ(std::count(s.begin(), s.end(), 10000), 0) << "the second element still plays";
}

TEST(Cut, AfterALongSilenceStartsAtTheReadIndex) {
    const Clip next = Sound(-5000, 300);
    const CutPlan plan = PlanCut(Playing(), 6000 + kDot + 50, kMargin, &next);
    EXPECT_TRUE(plan.write);
    EXPECT_TRUE(plan.atReadIndex);
    EXPECT_EQ(plan.content.samples.front(), 0);
    EXPECT_EQ(plan.content.samples[1], -5000);
}

TEST(Cut, AfterAShortSilenceWaitsForTheRestOfADot) {
    const Clip next = Sound(-5000, 300);
    const CutPlan plan = PlanCut(Playing(), 6100, kMargin, &next);
    EXPECT_FALSE(plan.atReadIndex);
    // The new sound's own first silent sample counts.
    EXPECT_EQ(plan.at, 5999 + 1 + kDot - 1);
}

TEST(Cut, StopFadesAToneAndWritesNothingInSilence) {
    const CutPlan inTone = PlanCut(Playing(), 5200, kMargin, nullptr);
    ASSERT_TRUE(inTone.write);
    EXPECT_EQ(inTone.content.LastToneBefore(inTone.content.End()),
              inTone.at + kFadeSamples - 2); // the last fade step above zero
    EXPECT_GE(inTone.content.End(), Playing().End());
    EXPECT_FALSE(PlanCut(Playing(), 6100, kMargin, nullptr).write);
}

// What the stream holds after a write: what is still unread of the old content up to the
// write, then the write.
struct KeepCase {
    const char* name;
    std::int64_t readIndex;
    std::int64_t writeAt;
    std::int64_t base;       // of the content kept
    std::size_t oldKept;     // samples of the old content kept before the write
    std::int64_t toneBefore; // the last tone sample before the content kept
};

class KeepUnread : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepUnread, KeepsTheOldUpToTheWrite) {
    const KeepCase& c = GetParam();
    StreamContent written;
    written.base = c.writeAt;
    written.samples.assign(50, -7);
    const StreamContent kept = WaveBld::KeepUnread(Playing(), c.readIndex, written);
    EXPECT_EQ(kept.base, c.base);
    EXPECT_EQ(kept.End(), written.End());
    const auto old = Playing();
    for (std::int64_t i = kept.base; i < c.writeAt; ++i) {
        const std::int16_t was =
            i < old.End() ? old.samples[static_cast<std::size_t>(i - old.base)] : 0;
        ASSERT_EQ(kept.samples[static_cast<std::size_t>(i - kept.base)], was) << i;
    }
    EXPECT_EQ(std::count(kept.samples.begin(), kept.samples.end(), -7), 50);
    EXPECT_EQ(static_cast<std::size_t>(c.writeAt - kept.base), c.oldKept);
    EXPECT_EQ(kept.toneBefore, c.toneBefore);
}

// Playing(): a tone from 5000 to 5999, silence to 6499.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepUnread,
    ::testing::Values(KeepCase{"write_ahead_in_the_tone", 5200, 5500, 5200, 300, 5199},
                      KeepCase{"write_at_the_read_index", 5200, 5200, 5200, 0, WaveBld::kNoTone},
                      KeepCase{"read_index_past_the_tone", 6100, 6200, 6100, 100, 5999},
                      KeepCase{"write_past_the_old_end", 6400, 6700, 6400, 300, 5999},
                      KeepCase{"read_index_before_the_old", 4800, 5300, 5000, 300,
                               WaveBld::kNoTone}),
    TestCommon::ByName());

// A key, then another before the first cut is heard: the second cut lands before the first
// cut's write and must fade the tone that really sounds there, not silence.
TEST(Cut, ASecondCutBeforeTheFirstFadesTheToneThatSounds) {
    const Clip next = Sound(-5000, 300);
    const CutPlan first = PlanCut(Playing(), 5200, 300, &next); // a sink that reads far ahead
    const StreamContent held = WaveBld::KeepUnread(Playing(), 5200, first.content);
    const CutPlan second = PlanCut(held, 5300, kMargin, &next);
    ASSERT_LT(second.at, first.at);
    EXPECT_EQ(second.content.samples.front(), 10000 * (kFadeSamples - 1) / kFadeSamples)
        << "the fade does not start from the tone";
}

} // namespace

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

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// What the item at each position of a setting box means, and that a position naming no
// item means nothing.

#include "Cases.h"
#include "Choices.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using TestCommon::PrintTo;

constexpr int kFastestWpm = 70; // a speed box from 10 to 70 wpm: 61 items

struct SpeedCase {
    const char* name;
    int index;
    std::optional<double> dot_ms;
};

class SpeedDot : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedDot, IsTheDotOfTheItemAtIndex) {
    ASSERT_EQ(Shell::SpeedItems(kFastestWpm).size(), 61);
    EXPECT_EQ(Shell::SpeedDot_ms(GetParam().index, kFastestWpm), GetParam().dot_ms);
}

INSTANTIATE_TEST_SUITE_P(, SpeedDot,
                         ::testing::Values(SpeedCase{"NoSelection", -1, std::nullopt},
                                           SpeedCase{"First_10wpm", 0, 120.0},
                                           SpeedCase{"At_20wpm", 10, 60.0},
                                           SpeedCase{"Last_70wpm", 60, 1200.0 / 70},
                                           SpeedCase{"PastTheLast", 61, std::nullopt},
                                           SpeedCase{"FarPastTheLast", 1000, std::nullopt}),
                         TestCommon::ByName());

} // namespace

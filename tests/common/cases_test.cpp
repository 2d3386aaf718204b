// SPDX-License-Identifier: GPL-3.0-or-later
// Table rows print as their names in GoogleTest's messages, and a row's own printer that
// says more is kept.

#include "Cases.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using TestCommon::PrintTo;

struct CharName {
    const char* name;
    int value;
};

struct StringName {
    std::string name;
    double value;
};

struct OwnPrinter {
    const char* name;
    int wpm;
};

void PrintTo(const OwnPrinter& c, std::ostream* os) {
    *os << c.name << " at " << c.wpm << " wpm";
}

TEST(CaseRows, PrintAsTheirNames) {
    EXPECT_EQ(::testing::PrintToString(CharName{"char_row", 40}), "char_row");
    EXPECT_EQ(::testing::PrintToString(StringName{"string_row", 1.5}), "string_row");
}

TEST(CaseRows, KeepTheirOwnPrinter) {
    EXPECT_EQ(::testing::PrintToString(OwnPrinter{"fast", 250}), "fast at 250 wpm");
}

} // namespace

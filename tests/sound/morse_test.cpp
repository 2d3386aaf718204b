// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cases.h"
#include "Morse.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using SoundBld::codeMix;
using SoundBld::FindPattern;
using SoundBld::kMixSize;
using SoundBld::mix;

using TestCommon::PrintTo;

struct LookupCase {
    const char* name;
    char c;
    const char* pattern; // nullptr: no pattern
};

class MorseLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(MorseLookup, FindsExactPattern) {
    const LookupCase& tc = GetParam();
    const char* found = FindPattern(tc.c);
    if (tc.pattern == nullptr) {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found, tc.pattern);
    }
}

// Lower case is not folded to upper, so 'a' has no pattern though 'A' has. The end signal is
// looked up as '*', and '+' finds nothing. '\0' must not match a string terminator.
INSTANTIATE_TEST_SUITE_P(
    Table, MorseLookup,
    ::testing::Values(LookupCase{"E", 'E', "."}, LookupCase{"T", 'T', "-"},
                      LookupCase{"A", 'A', ".-"}, LookupCase{"Zero", '0', "-----"},
                      LookupCase{"Question", '?', "..--.."}, LookupCase{"Comma", ',', "--..--"},
                      LookupCase{"Period", '.', ".-.-.-"}, LookupCase{"Slash", '/', "-..-."},
                      LookupCase{"Equals", '=', "-...-"}, LookupCase{"EndSignal", '*', ".-.-."},
                      LookupCase{"LowerA", 'a', nullptr}, LookupCase{"Space", ' ', nullptr},
                      LookupCase{"Plus", '+', nullptr}, LookupCase{"Minus", '-', nullptr},
                      LookupCase{"Nul", '\0', nullptr}),
    TestCommon::ByName());

TEST(MorseTable, HighBytesHaveNoPattern) {
    // The counter is an int because a char may be signed: byte 128 then arrives as -128, which a
    // lookup must not use as an index.
    for (int b = 128; b < 256; ++b) {
        EXPECT_EQ(FindPattern(static_cast<char>(b)), nullptr) << "byte " << b;
    }
}

TEST(MorseTable, OrderAndShape) {
    // The explicit length means mix needs no terminator; 26 letters, 10 digits and 6 signs put '*'
    // last, at index 41.
    EXPECT_EQ(std::string(mix, kMixSize), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?=.,*");
    EXPECT_EQ(mix[41], SoundBld::kEndSignal);
    std::set<std::string> patterns;
    for (int i = 0; i < kMixSize; ++i) {
        const std::string p = codeMix[i];
        EXPECT_GE(p.size(), 1u) << mix[i];
        EXPECT_LE(p.size(), 6u) << mix[i];
        EXPECT_EQ(p.find_first_not_of(".-"), std::string::npos) << mix[i];
        // This compares pointers, not text: the lookup must return the table's own entry.
        EXPECT_EQ(FindPattern(mix[i]), codeMix[i]) << mix[i];
        patterns.insert(p);
    }
    // The set drops duplicates, so two characters sharing a pattern would leave it smaller than
    // the table.
    EXPECT_EQ(patterns.size(), static_cast<std::size_t>(kMixSize)) << "patterns must differ";
}

} // namespace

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

struct LookupCase {
    const char* name;
    char c;
    const char* pattern; // nullptr: no pattern
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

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
    for (int b = 128; b < 256; ++b) {
        EXPECT_EQ(FindPattern(static_cast<char>(b)), nullptr) << "byte " << b;
    }
}

TEST(MorseTable, OrderAndShape) {
    EXPECT_EQ(std::string(mix, kMixSize), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?=.,*");
    EXPECT_EQ(mix[41], SoundBld::kEndSignal);
    std::set<std::string> patterns;
    for (int i = 0; i < kMixSize; ++i) {
        const std::string p = codeMix[i];
        EXPECT_GE(p.size(), 1u) << mix[i];
        EXPECT_LE(p.size(), 6u) << mix[i];
        EXPECT_EQ(p.find_first_not_of(".-"), std::string::npos) << mix[i];
        EXPECT_EQ(FindPattern(mix[i]), codeMix[i]) << mix[i];
        patterns.insert(p);
    }
    EXPECT_EQ(patterns.size(), static_cast<std::size_t>(kMixSize)) << "patterns must differ";
}

TEST(MorseTable, EverySymbolOfTheTrainingSetSounds) {
    for (char c : SoundBld::kValidChar) {
        EXPECT_NE(FindPattern(c), nullptr) << c;
    }
}

struct NormaliseCase {
    const char* name;
    std::string text;
    std::string symbols;
};

void PrintTo(const NormaliseCase& c, std::ostream* os) {
    *os << c.name;
}

class Normalise : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(Normalise, KeepsEachSymbolOnceInSetOrder) {
    EXPECT_EQ(SoundBld::NormaliseSymbols(GetParam().text), GetParam().symbols);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Normalise,
    ::testing::Values(NormaliseCase{"Empty", "", ""}, NormaliseCase{"LowerCase", "kmr", "KMR"},
                      NormaliseCase{"Reordered", "=/,.9A", "A9.,/="},
                      NormaliseCase{"Duplicates", "aAaBbA", "AB"},
                      NormaliseCase{"BlanksAndLines", " K \n\r\tM ", "KM"},
                      NormaliseCase{"OutsideTheSet", "?*+-!@#_", ""},
                      NormaliseCase{"Utf8Letters", "\xC3\xA4\xC3\x84\xD0\x96x", "X"},
                      NormaliseCase{"WholeSetReversed", "=/,.9876543210ZYXWVUTSRQPONMLKJIHGFEDCBA",
                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/="},
                      NormaliseCase{"EmbeddedNul", std::string("A\0B", 3), "AB"}),
    TestCommon::ByName());

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The training symbol set and the normalisation both trainers apply to it.

#include "Cases.h"
#include "Morse.h"
#include "Symbols.h"

#include <QString>
#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

using TestCommon::PrintTo;

TEST(SymbolSet, EverySymbolSounds) {
    // EXPECT rather than ASSERT lets the loop go on, so one run reports each symbol that has no
    // pattern. A set character outside Latin-1 would reach the lookup as 0.
    for (const QChar c : Shell::ValidChar()) {
        EXPECT_NE(SoundBld::FindPattern(c.toLatin1()), nullptr) << c.toLatin1();
    }
}

struct NormaliseCase {
    const char* name;
    QString text;
    QString symbols;
};

class Normalise : public ::testing::TestWithParam<NormaliseCase> {};

// The result follows the set's order, not the typed one: "=/,.9A" gives "A9.,/=", and "aAaBbA"
// shrinks to "AB" because case is folded before repeats count.
TEST_P(Normalise, KeepsEachSymbolOnceInSetOrder) {
    EXPECT_EQ(Shell::Normalise(GetParam().text), GetParam().symbols);
}

// EmbeddedNul passes its length, 3, since a plain literal would end at the NUL and lose the B.
INSTANTIATE_TEST_SUITE_P(
    Cases, Normalise,
    ::testing::Values(NormaliseCase{"Empty", "", ""}, NormaliseCase{"LowerCase", "kmr", "KMR"},
                      NormaliseCase{"Reordered", "=/,.9A", "A9.,/="},
                      NormaliseCase{"Duplicates", "aAaBbA", "AB"},
                      NormaliseCase{"BlanksAndLines", " K \n\r\tM ", "KM"},
                      NormaliseCase{"OutsideTheSet", "?*+-!@#_", ""},
                      NormaliseCase{"OtherLetters", QString::fromUtf8("\u00E4\u00C4\u0416x"), "X"},
                      NormaliseCase{"WholeSetReversed", "=/,.9876543210ZYXWVUTSRQPONMLKJIHGFEDCBA",
                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/="},
                      NormaliseCase{"EmbeddedNul", QString::fromLatin1("A\0B", 3), "AB"}),
    TestCommon::ByName());

} // namespace

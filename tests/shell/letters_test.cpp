// SPDX-License-Identifier: GPL-3.0-or-later
// Upper case one character for one, and what normalisation keeps of other letters.

#include "Cases.h"
#include "Letters.h"
#include "Symbols.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

#include "QtPrinters.h"

namespace {

using TestCommon::PrintTo;

// Runs three suites over one table shape: a text and the result expected for it. The first
// upper-cases whole strings and requires the length to stay the same. The second normalises the
// same sort of text twice, raw and already upper-cased, and expects one answer from both, so the
// two functions are checked as a chain. The third upper-cases a single character at a time and
// lets nothing but a-z change.
struct LettersCase {
    const char* name;
    QString text;
    QString expected;
};

class UpperCaseEach : public ::testing::TestWithParam<LettersCase> {};

INSTANTIATE_TEST_SUITE_P(
    , UpperCaseEach,
    ::testing::Values(
        LettersCase{"AToZ", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        LettersCase{"SymbolsUnchanged", "0123456789.,/= ;-\n", "0123456789.,/= ;-\n"},
        LettersCase{"SharpSStays", QString::fromUtf8("stra\u00DFe"),
                    QString::fromUtf8("STRA\u00DFE")},
        LettersCase{"FiLigatureStays", QString::fromUtf8("\uFB01x"), QString::fromUtf8("\uFB01X")},
        LettersCase{"NWithApostropheStays", QString::fromUtf8("\u0149"),
                    QString::fromUtf8("\u0149")},
        LettersCase{"AccentsTakeTheirCapital", QString::fromUtf8("\u00E9\u00F6\u00E7"),
                    QString::fromUtf8("\u00C9\u00D6\u00C7")},
        LettersCase{"Cyrillic", QString::fromUtf8("\u0436\u0451"),
                    QString::fromUtf8("\u0416\u0401")},
        LettersCase{"FinalSigma", QString::fromUtf8("\u03C2"), QString::fromUtf8("\u03A3")},
        LettersCase{"OutsideTheBmp", QString::fromUcs4(U"\U00010428a"),
                    QString::fromUcs4(U"\U00010400A")},
        LettersCase{"DotlessIStays", QString::fromUtf8("\u0131i"), QString::fromUtf8("\u0131I")},
        LettersCase{"LongSStays", QString::fromUtf8("\u017Fs"), QString::fromUtf8("\u017FS")},
        LettersCase{"LoneSurrogateKept", QString(QChar(0xD801)) + "a",
                    QString(QChar(0xD801)) + "A"}),
    TestCommon::ByName());

TEST_P(UpperCaseEach, OneCharacterForOne) {
    const QString result = Shell::UpperCaseEach(GetParam().text);
    EXPECT_EQ(result, GetParam().expected);
    // Counts UTF-16 units, so the OutsideTheBmp text is 3 long before and after: two for the pair,
    // one for the a.
    EXPECT_EQ(result.size(), GetParam().text.size());
}

class NormaliseOtherLetters : public ::testing::TestWithParam<LettersCase> {};

// Plain letters come out as sorted capitals and the others vanish: straße loses its sharp s and
// leaves AERST.
INSTANTIATE_TEST_SUITE_P(
    , NormaliseOtherLetters,
    ::testing::Values(LettersCase{"SharpS", QString::fromUtf8("\u00DF"), ""},
                      LettersCase{"FiLigature", QString::fromUtf8("\uFB01"), ""},
                      LettersCase{"WordWithSharpS", QString::fromUtf8("stra\u00DFe"), "AERST"},
                      LettersCase{"UpperCasedWord", QString::fromUtf8("STRA\u00DFE"), "AERST"},
                      LettersCase{"LigatureAndX", QString::fromUtf8("\uFB01x"), "X"},
                      LettersCase{"DotlessIAndLongS", QString::fromUtf8("\u0131\u017F"), ""},
                      LettersCase{"AccentedLetters", QString::fromUtf8("\u00E9\u00C9e"), "E"}),
    TestCommon::ByName());

TEST_P(NormaliseOtherLetters, DropOut) {
    EXPECT_EQ(Shell::Normalise(GetParam().text), GetParam().expected);
    // Upper-casing first must not smuggle in Latin letters: if sharp s became SS, its case would
    // no longer give an empty string.
    EXPECT_EQ(Shell::Normalise(Shell::UpperCaseEach(GetParam().text)), GetParam().expected);
}

// Only a-z change: an answer key or a set symbol is ASCII, and any other letter stays itself,
// so it is judged as no symbol rather than as the capital it resembles.
class UpperCaseLatin : public ::testing::TestWithParam<LettersCase> {};

// U+0430 looks just like a Latin a, yet must come back unchanged.
INSTANTIATE_TEST_SUITE_P(, UpperCaseLatin,
                         ::testing::Values(LettersCase{"SmallA", "a", "A"},
                                           LettersCase{"SmallZ", "z", "Z"},
                                           LettersCase{"Capital", "Q", "Q"},
                                           LettersCase{"Digit", "7", "7"},
                                           LettersCase{"Sign", "/", "/"},
                                           LettersCase{"SmallAUmlaut", QString::fromUtf8("\u00E4"),
                                                       QString::fromUtf8("\u00E4")},
                                           LettersCase{"CyrillicA", QString::fromUtf8("\u0430"),
                                                       QString::fromUtf8("\u0430")}),
                         TestCommon::ByName());

TEST_P(UpperCaseLatin, ChangesOnlyAToZ) {
    // Takes one QChar, so each text needs at least one character and only its first is tested.
    EXPECT_EQ(QString(Shell::UpperCaseLatin(GetParam().text.at(0))), GetParam().expected);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Training mode through the real window: the training set, drawing, judging, the
// answer log, the counters and the error list.

#include "Harness.h"

#include "Morse.h"
#include "Symbols.h"

#include <cstring>
#include <functional>
#include <set>

namespace BacktoneTest {
namespace {

using TestCommon::PrintTo;

// Types into the real window and follows each key to the player, the answer log, the counters and
// the error list. Start normalises the training set, draws a character into rndChar and plays it;
// a right key brings the next character, a wrong one replays the same samples. The drawn character
// is not known beforehand, so the tests ask Playing() for the right key and Wrong() for a wrong
// one. Parameterised tests take their rows from small structs whose name field labels the test.
struct SetCase {
    const char* name;
    // UTF-8, so a row can hold characters outside the symbol set.
    const char* typed;
    // What the box must read after Start: upper case, each symbol once, in symbol order.
    const char* normalised;
};

// After a Start that took: running, the caption back in black, the training set locked.
void ExpectRunningWithCaption(const mainForm& form) {
    // The three leading blanks belong to the caption on screen only; the accessible name leaves
    // them out.
    EXPECT_EQ(form.lblTst->text(), "   Symbols Training");
    EXPECT_EQ(form.lblTst->accessibleName(), "Symbols Training");
    EXPECT_EQ(form.lblTst->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(form.btnStartStop->text(), "Stop");
    EXPECT_TRUE(form.inTextBox->isEnabled());
    EXPECT_FALSE(form.srcTextBox->isEnabled());
    EXPECT_FALSE(form.btnDefault->isEnabled());
    EXPECT_FALSE(form.timerComboBox->isEnabled());
    // Clear stays enabled while the other set controls are locked, because the exercise draws from
    // its own copy of the set in srcText.
    EXPECT_TRUE(form.btnClear->isEnabled());
}

class Normalisation : public Window, public ::testing::WithParamInterface<SetCase> {};

// Start writes the normalised set back into the box and draws from it. For "zza b-" the letters
// are raised, the second z, the blank and the dash drop out, and the rest is sorted to ABZ.
TEST_P(Normalisation, StartTakesTheNormalisedSet) {
    const SetCase& c = GetParam();
    form->srcTextBox->setPlainText(QString::fromUtf8(c.typed));
    Click(form->btnStartStop);
    EXPECT_EQ(form->srcTextBox->toPlainText(), QString::fromLatin1(c.normalised));
    EXPECT_EQ(form->flgSS, 1);
    ASSERT_TRUE(form->srcText.has_value());
    // The box and the stored set must agree, since later draws come from srcText.
    EXPECT_EQ(*form->srcText, QString::fromLatin1(c.normalised));
    EXPECT_TRUE(QString::fromLatin1(c.normalised).contains(QChar(Playing())));
    ASSERT_EQ(recorder.plays.size(), 1u);
    EXPECT_EQ(Identify(recorder.plays.back()), Playing());
    ExpectRunningWithCaption(*form);
}

// Symbol order is the letters, the digits, then the four signs as they stand in the last row, 40
// symbols in all.
INSTANTIATE_TEST_SUITE_P(
    Sets, Normalisation,
    ::testing::Values(SetCase{"MixedCaseBlanksAndDash", "zza b-", "ABZ"},
                      SetCase{"OtherAlphabetDropsOut", "\xd0\x96 9a\n,", "A9,"},
                      SetCase{"WholeSetReordered", "=/.,9876543210zyxwvutsrqponmlkjihgfedcba",
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/="}),
    TestCommon::ByName());

class NoSymbols : public Window, public ::testing::WithParamInterface<SetCase> {};

TEST_P(NoSymbols, StartWarnsAndTheNextClickStarts) {
    const SetCase& c = GetParam();
    form->srcTextBox->setPlainText(QString::fromUtf8(c.typed));
    Click(form->btnStartStop);
    // The box is normalised even when the start is refused, so blanks and dashes are gone from it.
    EXPECT_EQ(form->srcTextBox->toPlainText(), QString::fromLatin1(c.normalised));
    EXPECT_EQ(form->flgSS, 0);
    EXPECT_EQ(form->lblTst->text(), "No Symbols Training!!!");
    EXPECT_EQ(form->lblTst->accessibleName(), "No Symbols Training!!!");
    EXPECT_EQ(form->lblTst->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_GE(form->lblTst->width(), form->lblTst->sizeHint().width()) << "shown whole";
    EXPECT_TRUE(recorder.plays.empty());
    EXPECT_FALSE(form->inTextBox->isEnabled());
    EXPECT_EQ(form->btnStartStop->text(), "Start");
    // The next click first restores the caption, then starts.
    form->srcTextBox->setPlainText(QStringLiteral("e"));
    Click(form->btnStartStop);
    EXPECT_EQ(form->flgSS, 1);
    ExpectRunningWithCaption(*form);
}

INSTANTIATE_TEST_SUITE_P(Sets, NoSymbols,
                         ::testing::Values(SetCase{"BlanksAndDashesOnly", "  - -\n ", ""},
                                           SetCase{"Empty", "", ""}),
                         TestCommon::ByName());

// Answers every character right and returns the characters drawn.
std::string DrawMany(mainForm& form, int count, const std::function<void(QChar)>& type) {
    // The first character is already drawn, so count characters take count - 1 answers and the
    // last one drawn stays unanswered.
    std::string drawn{form.rndChar};
    for (int i = 1; i < count; ++i) {
        type(QChar(form.rndChar));
        drawn += form.rndChar;
    }
    return drawn;
}

struct DrawCase {
    const char* name;
    const char* set;
};

// How often a character follows itself in drawn.
int Repeats(const std::string& drawn) {
    int repeats = 0;
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        // The comparison adds 0 or 1, so EEE has 2 repeats, and a string of fewer than two
        // characters has none.
        repeats += drawn[i] == drawn[i - 1];
    }
    return repeats;
}

// Shared by the two fixtures below, which run the same draws but expect opposite things of
// repeats.
class Drawing : public Window, public ::testing::WithParamInterface<DrawCase> {
protected:
    // Draws 600 characters over two exercises from the row's set, each answered right,
    // checks that every symbol came and was counted, and returns the characters drawn.
    std::string DrawOverTwoExercises() {
        const DrawCase& c = GetParam();
        StartWith(QString::fromLatin1(c.set));
        const auto type = [this](QChar k) { Type(k); };
        std::string drawn = DrawMany(*form, 300, type);
        // Across exercises too: stop, start again and draw on.
        Click(form->btnStartStop);
        // The click before this one stops the first exercise; this one starts the second, whose
        // opening character is already drawn when DrawMany reads it.
        Click(form->btnStartStop);
        drawn += DrawMany(*form, 300, type);

        const std::set<char> seen(drawn.begin(), drawn.end());
        // Compared as sets, these are equal only if every symbol came up and none from outside
        // did. With 40 symbols, 600 draws are 15 for each on average.
        EXPECT_EQ(seen, std::set<char>(c.set, c.set + std::strlen(c.set)));
        // Start puts the counters back to zero, so only the second exercise counts: 300 characters
        // drawn, 299 answered.
        EXPECT_EQ(form->totalSymb, 299);
        EXPECT_EQ(form->total->text(), "299");
        EXPECT_GE(form->total->width(), form->total->sizeHint().width()) << "shown whole";
        EXPECT_EQ(form->errorsSymb, 0);
        return drawn;
    }
};

class DrawingFromThreeOn : public Drawing {};

TEST_P(DrawingFromThreeOn, NoCharacterTwiceInARow) {
    const std::string drawn = DrawOverTwoExercises();
    // The joined string is checked across the seam too. The first draw of the second exercise must
    // differ from the last of the first, although Stop has by then put the end signal into
    // rndChar.
    EXPECT_EQ(Repeats(drawn), 0) << drawn;
}

// Three symbols are the smallest set for which repeats are ruled out.
INSTANTIATE_TEST_SUITE_P(Sets, DrawingFromThreeOn,
                         ::testing::Values(DrawCase{"Three", "KMR"},
                                           DrawCase{"Forty",
                                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/="}),
                         TestCommon::ByName());

// Below three symbols the draws are free: a set of one can only repeat, and a set of two
// would otherwise only alternate.
class DrawingBelowThree : public Drawing {};

TEST_P(DrawingBelowThree, RepeatsCharacters) {
    const std::string drawn = DrawOverTwoExercises();
    // One symbol gives 599 repeats in 600 draws. With two the number is up to chance, so a single
    // repeat is enough.
    EXPECT_GT(Repeats(drawn), 0) << drawn;
}

INSTANTIATE_TEST_SUITE_P(Sets, DrawingBelowThree,
                         ::testing::Values(DrawCase{"One", "E"}, DrawCase{"Two", "ET"}),
                         TestCommon::ByName());

TEST_F(Window, EachDrawnCharacterIsWhatPlays) {
    StartWith(QStringLiteral("KMRQ5/"));
    for (int i = 0; i < 12; ++i) {
        // An assertion, because after a mismatch the answers that follow would prove nothing.
        ASSERT_EQ(Identify(recorder.plays.back()), Playing());
        Type(QChar(Playing()));
    }
}

// New speed and tone reach the playing character only when it is synthesised again. Space asks for
// that; the other keys tried here hand over the old samples, so their replays sound as before.
TEST_F(Window, SpaceSynthesisesAnewAndOtherKeysReplayUnchanged) {
    StartWith(QStringLiteral("KMRQ"));
    // Kept because the expected samples are built from it and the keys below must not change it.
    const char playing = Playing();
    form->wpmComboBox->setCurrentIndex(0); // 10 wpm
    // 1200 / 10 words a minute = 120 ms for a dot.
    EXPECT_DOUBLE_EQ(form->dPoint_ms, 120.0);
    Type(QChar(' '), Qt::Key_Space);
    EXPECT_EQ(recorder.plays.back(), Synthesised(playing, 120.0, 700.0));
    EXPECT_EQ(form->inTextBox->text(), " ");

    const Samples atTen = recorder.plays.back();
    form->wpmComboBox->setCurrentIndex(60); // 70 wpm: replays keep the old speed
    // The tone changes along with the speed, so a replay that took up the new settings would
    // differ in both.
    form->hzComboBox->setCurrentIndex(9);
    EXPECT_DOUBLE_EQ(form->frequency, 950.0);
    const std::size_t before = recorder.plays.size();
    Type(QChar('-'));
    EXPECT_EQ(form->inTextBox->text(), " ");
    QTest::keyClick(form->inTextBox, Qt::Key_Return);
    QTest::keyClick(form->inTextBox, Qt::Key_Backspace);
    Type(QString::fromUtf8("\xd0\xb6")); // a Cyrillic letter
    EXPECT_EQ(form->inTextBox->text(), " ");
    // One replay for each of the four keys: the dash, Return, Backspace and the letter.
    ASSERT_EQ(recorder.plays.size(), before + 4);
    for (std::size_t i = before; i < recorder.plays.size(); ++i) {
        EXPECT_EQ(recorder.plays[i], atTen);
    }
    // None of the keys so far, the space included, counts as an answer.
    EXPECT_EQ(form->totalSymb, 0);
    EXPECT_EQ(form->errorsSymb, 0);
    EXPECT_EQ(form->total->text(), "0");
    EXPECT_EQ(Playing(), playing);
    EXPECT_TRUE(LogText().isEmpty());

    // Delete edits the box and types no character (the X server's text for it is DEL).
    const std::size_t beforeDelete = recorder.plays.size();
    Type(QChar(0x7f), Qt::Key_Delete);
    // Unlike Backspace above, Delete does not even cause a replay.
    EXPECT_EQ(recorder.plays.size(), beforeDelete);
}

// Follows one log through the three kinds of answer, each with its own colour: k for right at
// once, r for wrong, g for right after a miss.
TEST_F(Window, RightAtOnceThenWrongThenRight) {
    StartWith(QStringLiteral("KMRQ"));
    std::string right;
    for (int i = 0; i < 3; ++i) {
        right += Playing();
        // Typed in lower case, yet the box and the log show upper case.
        Type(QChar(Playing()).toLower());
        EXPECT_EQ(form->inTextBox->text(), QString(QChar(right.back())));
        EXPECT_EQ(form->inTextBox->palette().color(QPalette::Text), Colour('k'));
    }
    const char missed = Playing();
    const char wrong = Wrong();
    const std::size_t before = recorder.plays.size();
    Type(QChar('x')); // a symbol outside the training set is a wrong answer
    EXPECT_EQ(form->inTextBox->text(), "X");
    EXPECT_EQ(form->inTextBox->palette().color(QPalette::Text), Colour('r'));
    Type(QChar(wrong));
    ASSERT_EQ(recorder.plays.size(), before + 2);
    EXPECT_EQ(recorder.plays[before], recorder.plays[before - 1]); // the same character replayed
    EXPECT_EQ(Playing(), missed);
    Type(QChar(missed));
    EXPECT_EQ(form->inTextBox->palette().color(QPalette::Text), Colour('g'));

    const std::vector<Shown> log = ReadBack(form->ctrRichTextBox);
    // Three right answers, then a blank and two wrong keys in red, then the right key and a blank
    // in green: 3 + 3 + 2 = 8 characters. The blanks take the colour of the answer they are
    // written with.
    const std::string colours = "kkkrrrgg";
    ASSERT_EQ(log.size(), colours.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].colour, Colour(colours[i]));
    }
    EXPECT_EQ(LogText(), QString::fromStdString(right) + " X" + QChar(wrong) + QChar(missed) + " ");
    // Every judged key counts: 3 right, 2 wrong and 1 right make 6, of which 2 are errors.
    EXPECT_EQ(form->total->text(), "6");
    EXPECT_EQ(form->errors->text(), "2");
    // Two misses on the same character list it once.
    EXPECT_EQ(form->errRichTextBox->toPlainText(), QString(QChar(missed)));
    EXPECT_NE(Playing(), missed);
}

TEST_F(Window, ErrorListHoldsEachMissOnceInSymbolOrder) {
    StartWith(QStringLiteral("QAZ"));
    std::string missed;
    for (int i = 0; i < 30; ++i) {
        missed += Playing();
        Type(QChar(Wrong()));
        // A miss leaves the playing character as it was, so a wrong key is still wrong the second
        // time.
        Type(QChar(Wrong()));
        Type(QChar(Playing()));
    }
    // The missed characters are gathered in drawing order with repeats; normalising them gives the
    // form the error list must have.
    const std::string expected = Shell::Normalise(QString::fromStdString(missed)).toStdString();
    EXPECT_EQ(form->errRichTextBox->toPlainText().toStdString(), expected);
    // Makes sure that all three symbols were missed, as the comparison above would also hold for
    // fewer.
    EXPECT_EQ(expected.size(), 3u);
    // Each round has two wrong keys and a right one: 30 * 3 = 90 answers, 30 * 2 = 60 errors.
    EXPECT_EQ(form->totalSymb, 90);
    EXPECT_EQ(form->errorsSymb, 60);
}

TEST_F(Window, StopDuringAnErrorRunThenStartBeginsFresh) {
    StartWith(QStringLiteral("KMRQ"));
    Type(QChar(Wrong()));
    // Confirms that a run of errors is open, which is the state Stop has to cut into.
    ASSERT_EQ(form->errChar, 1);
    const int stopsBefore = recorder.stops;
    Click(form->btnStartStop);
    EXPECT_EQ(form->flgSS, 0);
    EXPECT_EQ(recorder.stops, stopsBefore + 1);
    EXPECT_EQ(Identify(recorder.plays.back()), SoundBld::kEndSignal);
    // rndChar takes the end signal as well, so after a stop it no longer names the unanswered
    // character.
    EXPECT_EQ(form->rndChar, SoundBld::kEndSignal);
    EXPECT_EQ(form->btnStartStop->text(), "Start");
    EXPECT_FALSE(form->inTextBox->isEnabled());
    EXPECT_TRUE(form->inTextBox->text().isEmpty());
    EXPECT_TRUE(form->srcTextBox->isEnabled());
    EXPECT_TRUE(form->btnDefault->isEnabled());
    // The error run never ended, so nothing joined the error list: Copy and Move stay off.
    EXPECT_FALSE(form->btnCopy->isEnabled());
    EXPECT_FALSE(form->btnMove->isEnabled());

    Click(form->btnStartStop);
    EXPECT_TRUE(LogText().isEmpty());
    EXPECT_EQ(form->total->text(), "0");
    EXPECT_EQ(form->errors->text(), "0");
    const char first = Playing();
    // Had the old error run outlived the restart, this answer would come out green with a blank
    // after it and join the error list.
    Type(QChar(first));
    EXPECT_EQ(LogText(), QString(QChar(first)));
    EXPECT_EQ(ReadBack(form->ctrRichTextBox).front().colour, Colour('k'));
    EXPECT_TRUE(form->errRichTextBox->toPlainText().isEmpty());
    Type(QChar(Wrong()));
    // Wrong() can be asked again for the key just typed, because the miss left the playing
    // character in place.
    EXPECT_EQ(LogText(), QString(QChar(first)) + " " + QChar(Wrong()));
}

// An answer's sound reaches the player before the window changes: the learner hears the next
// character, or the replay, as soon as the key is judged.
struct SoundFirstCase {
    const char* name;
    // True types the right key, so the next character plays; false types a wrong one, so the same
    // character is replayed.
    bool right;
};

class SoundFirst : public Window, public ::testing::WithParamInterface<SoundFirstCase> {};

TEST_P(SoundFirst, TheSoundIsHandedOverBeforeTheWindowChanges) {
    StartWith(QStringLiteral("KMRQ"));
    const QString log = LogText();
    const QString total = form->total->text();
    int played = 0;
    QString logAtPlay, totalAtPlay;
    // Called while the sound is being handed over, so it reads the log and the total as they stand
    // at that moment. It refers to local variables and is therefore removed right after the key.
    recorder.onPlay = [&] {
        ++played;
        logAtPlay = LogText();
        totalAtPlay = form->total->text();
    };
    Type(QChar(GetParam().right ? Playing() : Wrong()));
    recorder.onPlay = nullptr;
    // More than one sound would overwrite the texts kept from the first.
    ASSERT_EQ(played, 1);
    EXPECT_EQ(logAtPlay, log);
    EXPECT_EQ(totalAtPlay, total);
    EXPECT_NE(LogText(), log) << "the answer never reached the log";
    EXPECT_EQ(form->total->text(), "1");
}

INSTANTIATE_TEST_SUITE_P(Answers, SoundFirst,
                         ::testing::Values(SoundFirstCase{"Right", true},
                                           SoundFirstCase{"Wrong", false}),
                         TestCommon::ByName());

} // namespace
} // namespace BacktoneTest

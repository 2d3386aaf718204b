// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise engine driven through the real window: Start/Stop, draws, synthesis, countdown,
// settings.

#include "Cases.h"
#include "Output.h"
#include "Window.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

namespace HoldtoneTest {
namespace {

using TestCommon::PrintTo;

// Sets the exercise window's controls, starts it with StartWith, answers with Type, and checks the
// result in the form's own fields and labels, in the calls logged by recorder, and in the scratch
// file. A finished answer makes the window draw the next group into rndString, so loops copy or
// use the group before typing it. Sound is checked by comparing Scratch() with Expected(text, dot
// length in ms, tone in Hz). Ticks are called by hand, so a whole minute of countdown passes at
// once. Tests that look at one stretch of events clear recorder.events just before it.
struct StartRefusedThenRecoversCase {
    const char* name;
    QString set;
};

// None of these texts holds a symbol that can be trained, so what is left after filtering is
// empty, just as for the first case.
const StartRefusedThenRecoversCase kStartRefusedThenRecoversCases[] = {
    {"empty", ""},
    {"question_and_exclamation_marks", "?!"},
    {"blanks_and_line_breaks", "  \n \t"},
    {"other_alphabet", QString::fromUtf8("ЖЯЮ")},
};

// Window is already a gtest fixture, as the TEST_F cases use it directly. The parameter therefore
// comes in through WithParamInterface; TestWithParam would bring a second ::testing::Test base.
class StartRefusedThenRecovers
    : public Window,
      public ::testing::WithParamInterface<StartRefusedThenRecoversCase> {};

// The first macro argument is left empty on purpose of naming: gtest then puts no prefix before
// the suite name.
INSTANTIATE_TEST_SUITE_P(, StartRefusedThenRecovers,
                         ::testing::ValuesIn(kStartRefusedThenRecoversCases), TestCommon::ByName());

TEST_P(StartRefusedThenRecovers, Holds) {
    const QString set = GetParam().set;
    mainForm& w = *form;
    StartWith(set);
    ASSERT_EQ(w.lblTst->text(), QString("No Symbols Training!!!"));
    ASSERT_EQ(w.lblTst->accessibleName(), QString("No Symbols Training!!!"));
    ASSERT_EQ(w.lblTst->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    ASSERT_EQ(w.btnStartStop->text(), QString("Start"));
    ASSERT_EQ(w.flgSS, 0);
    ASSERT_TRUE(!w.inTextBox->isEnabled());
    // A refused Start must leave the sound output alone: no stop, no wait, no play.
    ASSERT_TRUE(recorder.events.isEmpty());

    // The same window is used again without a reset, so this Start has to undo the red caption
    // itself. The small letter is accepted because the set is put in capitals.
    StartWith("k");
    ASSERT_EQ(w.lblTst->text(), QString("   Symbols Training"));
    // The three leading blanks belong to the visible caption only; the accessible name is expected
    // without them.
    ASSERT_EQ(w.lblTst->accessibleName(), QString("Symbols Training"));
    ASSERT_EQ(w.lblTst->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    ASSERT_EQ(w.flgSS, 1);
    ASSERT_EQ(w.btnStartStop->text(), QString("Stop"));
    ASSERT_EQ(w.btnStartStop->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    ASSERT_TRUE(w.inTextBox->isEnabled());
    // The events were not cleared between the two Starts, so a count of one also shows that the
    // refused one played nothing.
    ASSERT_EQ(recorder.Count("play"), 1);
}

struct TrainingSetIsNormalisedCase {
    const char* name;
    QString set;
    QString normalised;
};

// The normal form has capitals only, each symbol once, in the order A-Z, 0-9, then . , / and =. So
// " zz a,Q" loses its blanks and the second Z, and its letters are sorted before the comma:
// "AQZ,". Line breaks and letters of other alphabets drop out in the same way.
const TrainingSetIsNormalisedCase kTrainingSetIsNormalisedCases[] = {
    {"blank_z_z_blank_a_comma_Q", " zz a,Q", "AQZ,"},
    {"reverse_order_repeats", "=/.,9ZZYA", "AYZ9.,/="},
    {"line_breaks_and_foreign_letters", QString::fromUtf8("b\nЖ c\r\n?d"), "BCD"},
    {"already_normal",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/=", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/="},
};

class TrainingSetIsNormalised : public Window,
                                public ::testing::WithParamInterface<TrainingSetIsNormalisedCase> {
};

INSTANTIATE_TEST_SUITE_P(, TrainingSetIsNormalised,
                         ::testing::ValuesIn(kTrainingSetIsNormalisedCases), TestCommon::ByName());

TEST_P(TrainingSetIsNormalised, Holds) {
    const QString set = GetParam().set;
    const QString normalised = GetParam().normalised;
    StartWith(set);
    // Start writes the normalised set back into the box, so the user sees what is really trained.
    ASSERT_EQ(form->srcTextBox->toPlainText(), normalised);
    ASSERT_EQ(form->flgSS, 1);
    // The group must come from the normalised set, not from the text as it was entered.
    for (const QChar c : form->rndString) {
        ASSERT_TRUE(normalised.contains(c));
    }
}

struct NoSymbolTwiceInARowCase {
    const char* name;
    QString set;
    int group;
};

// Each set here has more symbols than its group is long, as "ABC" with groups of 2. That is when a
// group must not hold the same symbol twice side by side; sets no longer than the group are in
// kShortSetsMayRepeatCases.
const NoSymbolTwiceInARowCase kNoSymbolTwiceInARowCases[] = {
    {"2_symbols_group_1", "AB", 1},
    {"3_symbols_group_2", "ABC", 2},
    {"2_symbols_group_1_of_digits", "09", 1},
    {"6_symbols_group_5", "ABCDEF", 5},
    {"10_symbols_group_3", "0123456789", 3},
    {"40_symbols_group_5", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/=", 5},
};

class NoSymbolTwiceInARow : public Window,
                            public ::testing::WithParamInterface<NoSymbolTwiceInARowCase> {};

INSTANTIATE_TEST_SUITE_P(, NoSymbolTwiceInARow, ::testing::ValuesIn(kNoSymbolTwiceInARowCases),
                         TestCommon::ByName());

TEST_P(NoSymbolTwiceInARow, Holds) {
    const QString set = GetParam().set;
    const int group = GetParam().group;
    mainForm& w = *form;
    w.wpmComboBox->setCurrentIndex(240); // 250 wpm: short files, quick draws
    StartWith(set, group);
    QSet<QChar> seen;
    for (int n = 0; n < 200; ++n) {
        // A copy is needed: typing the last key of the answer replaces rndString with the next
        // group.
        const QString played = w.rndString;
        ASSERT_EQ(played.size(), group);
        for (int i = 0; i < played.size(); ++i) {
            ASSERT_TRUE(set.contains(played[i])) << qPrintable(played);
            // Only neighbours inside one group are compared. The last symbol of a group may come
            // again as the first of the next, which is why i == 0 passes.
            ASSERT_TRUE(i == 0 || played[i] != played[i - 1]) << qPrintable(played);
            seen.insert(played[i]);
        }
        Type(played);
    }
    // Symbols outside the set were ruled out above, so equal sizes mean that the whole set has
    // been drawn. Even with 40 symbols, 200 groups of 5 give 1000 draws, about 25 for each symbol
    // if they are drawn evenly.
    ASSERT_EQ(seen.size(), set.size());
}

struct ShortSetsMayRepeatCase {
    const char* name;
    QString set;
    int group;
    bool allEqual;
};

// No set here is longer than its group, so repeats side by side are allowed. With the single
// symbol K and a group of 5 they cannot be avoided: the group is "KKKKK".
const ShortSetsMayRepeatCase kShortSetsMayRepeatCases[] = {
    {"1_symbol_group_5", "K", 5, true},
    {"1_symbol_group_1", "=", 1, true},
    {"2_symbols_group_2", "AB", 2, false},
    {"5_symbols_group_5", "ABCDE", 5, false},
};

class ShortSetsMayRepeat : public Window,
                           public ::testing::WithParamInterface<ShortSetsMayRepeatCase> {};

INSTANTIATE_TEST_SUITE_P(, ShortSetsMayRepeat, ::testing::ValuesIn(kShortSetsMayRepeatCases),
                         TestCommon::ByName());

TEST_P(ShortSetsMayRepeat, Holds) {
    const QString set = GetParam().set;
    const int group = GetParam().group;
    const bool allEqual = GetParam().allEqual;
    mainForm& w = *form;
    // Item 240 is 250 wpm, as the list starts at 10 and goes up by one.
    w.wpmComboBox->setCurrentIndex(240);
    StartWith(set, group);
    bool sideBySide = false;
    for (int n = 0; n < 200; ++n) {
        const QString played = w.rndString;
        ASSERT_EQ(played.size(), group);
        if (allEqual) {
            ASSERT_EQ(played, QString(group, set[0]));
        }
        for (int i = 1; i < played.size(); ++i) {
            // Gathered over all 200 groups, since a single group may well have no such pair.
            sideBySide |= played[i] == played[i - 1];
        }
        Type(played);
    }
    // A group of one has no neighbours to compare. For "ABCDE" in fives, free draws leave a group
    // without a pair with a chance of 0.8 to the fourth power, about 0.41, so 200 groups in a row
    // without one would mean that repeats are still being kept out.
    ASSERT_TRUE(group == 1 || sideBySide);
}

TEST_F(Window, RandomModeDrawsEverySize) {
    mainForm& w = *form;
    w.wpmComboBox->setCurrentIndex(240);
    StartWith("ABCDEFGHIJ");
    // A rnd of 0 stands for the random mode; grSymb and nSymb then hold the size of the group just
    // drawn.
    ASSERT_EQ(w.rnd, 0);
    // Indexed by size, 1 to 5, so slot 0 stays unused. The range check in the loop must come
    // before the count, or a wrong size would write outside the array.
    int counts[6] = {};
    int judged = 0;
    for (int n = 0; n < 500; ++n) {
        const int size = int(w.rndString.size());
        ASSERT_TRUE(size >= 1 && size <= 5);
        ASSERT_EQ(w.grSymb, size);
        ASSERT_EQ(w.nSymb, size);
        ++counts[size];
        // All keys but the last; for a group of one this is an empty string.
        Type(w.rndString.left(size - 1));
        ASSERT_EQ(w.totalSymb, judged); // the answer is judged on its size-th key only
        // The last key completes the answer and brings the next group. The argument is taken from
        // the old rndString before Type runs, and size was saved for the sum below.
        Type(w.rndString.right(1));
        judged += size;
        ASSERT_EQ(w.totalSymb, judged);
    }
    for (int size = 1; size <= 5; ++size) {
        // Even draws give about 100 of each size in 500, with a standard deviation near 9. The
        // limit of 50 is more than five deviations lower, so chance alone hardly ever fails the
        // test.
        ASSERT_TRUE(counts[size] > 50)
            << qPrintable(QString("size %1 drawn %2 times").arg(size).arg(counts[size]));
    }
}

TEST_F(Window, GroupIsSynthesisedThenPausedThenPlayed) {
    mainForm& w = *form;
    // Item 5 is 0.5 sec, seen below as "wait 500", because the items go up in steps of 100 ms.
    w.pauseComboBox->setCurrentIndex(5);
    w.wpmComboBox->setCurrentIndex(15); // 25 wpm
    w.hzComboBox->setCurrentIndex(9);   // 950 Hz
    StartWith("ABCDEF", 4);
    // Only the last two events count here: the pause must come straight before the sound.
    ASSERT_EQ(recorder.events.mid(recorder.events.size() - 2), QStringList({"wait 500", "play"}));
    ASSERT_EQ(recorder.plays.back(), Scratch())
        << "the group played is the one in the scratch file";
    const auto played = Scratch();
    ASSERT_TRUE(!played.empty());
    // The dot lasts 1200 / 25 = 48 ms at this speed.
    ASSERT_TRUE(played == Expected(w.rndString, 48.0, 950));
    // 60 ms is the dot at the starting speed of 20 wpm. The file must differ from that, which
    // shows that the chosen speed reached the synthesis.
    ASSERT_TRUE(played != Expected(w.rndString, 60.0, 950));
}

TEST_F(Window, ToneChangeHeardFromNextGroup) {
    mainForm& w = *form;
    StartWith("ABC", 2);
    ASSERT_TRUE(Scratch() == Expected(w.rndString, 60.0, 700));
    w.hzComboBox->setCurrentIndex(0);
    // The field changes at once, but the group already synthesised keeps its 700 Hz; the new tone
    // is used when the next file is made.
    ASSERT_EQ(w.frequency, 500.0);
    Type(w.rndString);
    // After Type, rndString is already the next group, the one now in the scratch file.
    ASSERT_TRUE(Scratch() == Expected(w.rndString, 60.0, 500));
}

TEST_F(Window, CountdownStopsOnSixtiethTick) {
    mainForm& w = *form;
    // Item 1 is one minute, that is 60 ticks of timer1.
    w.timerComboBox->setCurrentIndex(1);
    StartWith("ABC");
    ASSERT_TRUE(w.timer1->isActive());
    ASSERT_TRUE(w.timer2->isActive());
    ASSERT_EQ(w.timer1->interval(), 1000);
    ASSERT_EQ(w.timer2->interval(), 500);
    ASSERT_EQ(w.lblMin->text(), QString("00"));
    ASSERT_EQ(w.lblSec->text(), QString("00"));

    w.timer1_Tick();
    // From the first tick on, the minutes label carries a colon of its own, besides the blinking
    // one in lblT.
    ASSERT_EQ(w.lblMin->text(), QString("00:"));
    ASSERT_EQ(w.lblSec->text(), QString("59"));
    // After tick n the display shows 60 - n seconds. The loop makes ticks 2 to 59, so it ends on
    // 01 with the exercise still running.
    for (int tick = 2; tick < 60; ++tick) {
        w.timer1_Tick();
        ASSERT_EQ(w.flgSS, 1);
    }
    ASSERT_EQ(w.lblSec->text(), QString("01"));
    recorder.events.clear();
    w.timer1_Tick();
    ASSERT_EQ(w.flgSS, 0);
    ASSERT_EQ(w.lblSec->text(), QString("00"));
    ASSERT_EQ(w.lblT->text(), QString(":"));
    ASSERT_TRUE(!w.timer1->isActive());
    ASSERT_TRUE(!w.timer2->isActive());
    // Running out of time ends the exercise just as the Stop button does: the sound is cut off,
    // the pause is kept (0 here), and the end signal is played.
    ASSERT_EQ(recorder.events, QStringList({"stop", "wait 0", "play"}));
    ASSERT_TRUE(Scratch() == Expected("*", 60.0, 700));
    ASSERT_EQ(w.btnStartStop->text(), QString("Start"));
}

TEST_F(Window, SeparatorBlinks) {
    mainForm& w = *form;
    w.timerComboBox->setCurrentIndex(7);
    ASSERT_EQ(w.tim, 1800);
    StartWith("ABC");
    // The separator starts as a colon and the first tick shows it again, so the blank comes on the
    // second. Four ticks leave it blank, and Stop has to bring the colon back.
    const QStringList expected = {":", " ", ":", " "};
    for (const QString& shown : expected) {
        w.timer2_Tick();
        ASSERT_EQ(w.lblT->text(), shown);
    }
    w.timer1_Tick();
    // One tick takes 1800 seconds to 1799, which is 29 minutes and 59 seconds.
    ASSERT_EQ(w.lblMin->text(), QString("29:"));
    ASSERT_EQ(w.lblSec->text(), QString("59"));
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    ASSERT_EQ(w.lblT->text(), QString(":"));
    // Stop leaves the remaining time on display and does not set it back to 00.
    ASSERT_EQ(w.lblMin->text(), QString("29:"));
}

TEST_F(Window, NoLimitRunsNoTimer) {
    mainForm& w = *form;
    StartWith("ABC");
    ASSERT_TRUE(!w.timer1->isActive());
    ASSERT_TRUE(!w.timer2->isActive());
    ASSERT_EQ(w.lblMin->text(), QString("00"));
    ASSERT_EQ(w.lblT->text(), QString(":"));
    ASSERT_EQ(w.lblSec->text(), QString("00"));
}

struct StopCutsOffAndPlaysEndSignalCase {
    const char* name;
    QString errorList;
    // Expected state of both Copy and Move after Stop: they are of use only when the error list
    // has text.
    bool buttonsEnabled;
};

const StopCutsOffAndPlaysEndSignalCase kStopCutsOffAndPlaysEndSignalCases[] = {
    {"empty_error_list", "", false},
    {"errors_listed", "BX", true},
};

class StopCutsOffAndPlaysEndSignal
    : public Window,
      public ::testing::WithParamInterface<StopCutsOffAndPlaysEndSignalCase> {};

INSTANTIATE_TEST_SUITE_P(, StopCutsOffAndPlaysEndSignal,
                         ::testing::ValuesIn(kStopCutsOffAndPlaysEndSignalCases),
                         TestCommon::ByName());

TEST_P(StopCutsOffAndPlaysEndSignal, Holds) {
    const QString errorList = GetParam().errorList;
    const bool buttonsEnabled = GetParam().buttonsEnabled;
    mainForm& w = *form;
    w.pauseComboBox->setCurrentIndex(3);
    w.wpmComboBox->setCurrentIndex(0); // 10 wpm
    StartWith("ABCDE", 3);
    // Filled in directly, so the case does not depend on making wrong answers.
    w.errRichTextBox->setPlainText(errorList);
    // One key of three leaves an unfinished answer in the box, which Stop must discard.
    Type(w.rndString.left(1));
    ASSERT_TRUE(!w.inTextBox->text().isEmpty());
    // Changed after the group was synthesised: the end signal must take the tone in force at Stop,
    // 600 Hz, with the 120 ms dot of 10 wpm.
    w.hzComboBox->setCurrentIndex(2); // 600 Hz
    recorder.events.clear();

    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    ASSERT_EQ(recorder.events, QStringList({"stop", "wait 300", "play"}));
    ASSERT_TRUE(Scratch() == Expected("*", 120.0, 600));
    ASSERT_EQ(w.flgSS, 0);
    ASSERT_EQ(w.btnStartStop->text(), QString("Start"));
    ASSERT_EQ(w.btnStartStop->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    ASSERT_TRUE(w.inTextBox->text().isEmpty());
    ASSERT_TRUE(!w.inTextBox->isEnabled());
    ASSERT_EQ(w.btnMove->isEnabled(), buttonsEnabled);
    ASSERT_EQ(w.btnCopy->isEnabled(), buttonsEnabled);
    // The list type is spelled out because the widgets have different classes, from which no
    // common pointer type can be deduced.
    for (QWidget* idleOnly : std::initializer_list<QWidget*>{
             w.cbCheckBox, w.wpmComboBox, w.srcTextBox, w.btnClear, w.btnDefault, w.timerComboBox,
             w.grComboBox, w.pauseComboBox}) {
        ASSERT_TRUE(idleOnly->isEnabled()) << qPrintable(idleOnly->accessibleName());
    }

    // The next exercise judges only keys typed after its Start.
    StartWith("ABCDE", 3);
    ASSERT_TRUE(!w.btnCopy->isEnabled());
    // Unlike Copy, Move stays as it was when an exercise starts.
    ASSERT_EQ(w.btnMove->isEnabled(), buttonsEnabled);
    ASSERT_TRUE(w.inSmb.isEmpty());
    ASSERT_EQ(w.nSymb, 3);
    Type(w.rndString);
    // Three and not four: the single key typed before Stop is not counted.
    ASSERT_EQ(w.totalSymb, 3);
    ASSERT_EQ(w.errorsSymb, 0);
}

struct SettingsHandlersCase {
    const char* name;
    QString box;
    int index;
    double value;
};

// The value is worked out from the index: 1200 / (10 + index) ms for the speed, 500 + 50 * index
// Hz, 100 * index ms for the pause. No case picks an item selected at the start, because
// setCurrentIndex signals only a change.
const SettingsHandlersCase kSettingsHandlersCases[] = {
    {"10_wpm", "wpm", 0, 120.0},    {"25_wpm", "wpm", 15, 48.0},      {"250_wpm", "wpm", 240, 4.8},
    {"500_Hz", "hz", 0, 500.0},     {"750_Hz", "hz", 5, 750.0},       {"950_Hz", "hz", 9, 950.0},
    {"Random", "group", 0, 0.0},    {"3_symb", "group", 3, 3.0},      {"5_symb", "group", 5, 5.0},
    {"0_1_sec", "pause", 1, 100.0}, {"1_0_sec", "pause", 10, 1000.0}, {"1_min", "time", 1, 60.0},
    {"5_min", "time", 2, 300.0},    {"10_min", "time", 3, 600.0},     {"30_min", "time", 7, 1800.0},
};

class SettingsHandlers : public Window,
                         public ::testing::WithParamInterface<SettingsHandlersCase> {};

INSTANTIATE_TEST_SUITE_P(, SettingsHandlers, ::testing::ValuesIn(kSettingsHandlersCases),
                         TestCommon::ByName());

TEST_P(SettingsHandlers, Holds) {
    const QString box = GetParam().box;
    const int index = GetParam().index;
    const double value = GetParam().value;
    mainForm& w = *form;
    // Values no item gives, so a handler that did not run shows.
    w.dPoint_ms = w.frequency = -1.0;
    w.grSymb = w.rnd = w.nSymb = w.pause = w.tim = -1;
    if (box == "wpm") {
        w.wpmComboBox->setCurrentIndex(index);
        // Compared exactly, with no tolerance.
        ASSERT_EQ(w.dPoint_ms, value);
    } else if (box == "hz") {
        w.hzComboBox->setCurrentIndex(index);
        ASSERT_EQ(w.frequency, value);
    } else if (box == "group") {
        w.grComboBox->setCurrentIndex(index);
        // Picking a group size sets three fields together, and all of them must follow.
        ASSERT_EQ(w.grSymb, int(value));
        ASSERT_EQ(w.rnd, int(value));
        ASSERT_EQ(w.nSymb, int(value));
    } else if (box == "pause") {
        w.pauseComboBox->setCurrentIndex(index);
        ASSERT_EQ(w.pause, int(value));
    } else {
        w.timerComboBox->setCurrentIndex(index);
        ASSERT_EQ(w.tim, int(value));
    }
}

TEST_F(Window, TypedComboTextChangesNoSetting) {
    mainForm& w = *form;
    QTest::keyClicks(w.wpmComboBox->lineEdit(), "1234");
    // Speeds have at most three digits, so the box takes no fourth character.
    ASSERT_TRUE(w.wpmComboBox->lineEdit()->text().size() <= 3);
    ASSERT_EQ(w.wpmComboBox->currentIndex(), 10);
    ASSERT_EQ(w.dPoint_ms, 60.0);
    // The text matches an item, but writing it into the line edit selects nothing, so the tone
    // stays at 700.
    w.hzComboBox->lineEdit()->setText("950 Hz");
    ASSERT_EQ(w.frequency, 700.0);

    // Re-selecting the items already selected at start runs no handler.
    w.dPoint_ms = w.frequency = -1.0;
    w.pause = w.tim = -1;
    // These are the indexes from the start: 20 wpm, 700 Hz, no limit, no pause. With no change of
    // index there is no signal, and the -1 marks survive.
    w.wpmComboBox->setCurrentIndex(10);
    w.hzComboBox->setCurrentIndex(4);
    w.timerComboBox->setCurrentIndex(0);
    w.pauseComboBox->setCurrentIndex(0);
    ASSERT_EQ(w.dPoint_ms, -1.0);
    ASSERT_EQ(w.frequency, -1.0);
    ASSERT_EQ(w.pause, -1);
    ASSERT_EQ(w.tim, -1);
}

TEST_F(Window, DefaultAndClear) {
    mainForm& w = *form;
    QTest::mouseClick(w.btnClear, Qt::LeftButton);
    ASSERT_TRUE(w.srcTextBox->toPlainText().isEmpty());
    // An emptied box is refused by Start like any other set without symbols.
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    ASSERT_EQ(w.lblTst->text(), QString("No Symbols Training!!!"));
    QTest::mouseClick(w.btnDefault, Qt::LeftButton);
    ASSERT_EQ(w.srcTextBox->toPlainText(), QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/="));
}

// Where no sound can be heard, Start says so in the caption and the exercise runs on in
// silence; the next click brings the caption back.
TEST_F(Window, StartWithoutSoundSaysSoAndRunsOn) {
    // Must be told before the click, as Start looks at the output to choose its caption.
    WaveBld::TellOutput(WaveBld::Output::None, "no sound server; no ALSA device");
    form->srcTextBox->setPlainText(QStringLiteral("KM"));
    QTest::mouseClick(form->btnStartStop, Qt::LeftButton);
    // Set back before the checks, since this state does not belong to the window and would be
    // carried into later tests.
    WaveBld::TellOutput(WaveBld::Output::Server, "");
    EXPECT_EQ(form->flgSS, 1);
    EXPECT_EQ(form->lblTst->text(), QString("No sound"));
    EXPECT_EQ(form->lblTst->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The play call is still made without an output, so the exercise goes through its usual steps.
    EXPECT_FALSE(recorder.plays.empty()) << "the exercise does not run on";
    QTest::mouseClick(form->btnStartStop, Qt::LeftButton);
    EXPECT_EQ(form->flgSS, 0);
    EXPECT_EQ(form->lblTst->text(), QString("   Symbols Training"));
}

} // namespace
} // namespace HoldtoneTest

// SPDX-License-Identifier: GPL-3.0-or-later
// Answer checking through real keys: judging, the coloured log, the error list, Copy and Move.

#include "Cases.h"
#include "LogLines.h"
#include "Window.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace HoldtoneTest {
namespace {

using TestCommon::PrintTo;

// Types answers into the running window and compares the counters, log, error list and training
// set with what those keys should give. Tests read the played group from w.rndString and answer
// with it or with a copy spoiled through OtherThan, which turns A into B and anything else into A,
// so never returns its argument. The last symbol of a group triggers the judging, and the next
// group replaces rndString during that same key press, so a group needed later is copied first.
// Where chance would get in the way, a one-symbol set fixes what is played.
QChar OtherThan(QChar c) {
    return c == QChar('A') ? QChar('B') : QChar('A');
}

// The log shows right characters in black and missed ones in red.
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

// Types text into w as key presses carrying any character, also outside Latin-1.
void TypeCharacters(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // The character travels as the event's text, with no key code, since the char taken by
        // QTest::keyClick cannot hold one outside Latin-1. sendEvent returns only after the widget
        // has handled the event, so an event on the stack will do.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

struct JudgingCase {
    const char* name;
    int group;
    // "right", "lower", or "wrong:" followed by the zero-based positions to miss, one digit each.
    QString how;
    // Must equal the number of positions listed in how.
    int wrong;
};

const JudgingCase kJudgingCases[] = {
    {"all_right_group_3", 3, "right", 0}, {"lower_case_group_5", 5, "lower", 0},
    {"one_wrong_of_5", 5, "wrong:2", 1},  {"mixed_2_wrong_of_3", 3, "wrong:02", 2},
    {"all_wrong_of_1", 1, "wrong:0", 1},
};

class Judging : public Window, public ::testing::WithParamInterface<JudgingCase> {};

INSTANTIATE_TEST_SUITE_P(, Judging, ::testing::ValuesIn(kJudgingCases), TestCommon::ByName());

TEST_P(Judging, Holds) {
    const int group = GetParam().group;
    const QString how = GetParam().how;
    const int wrong = GetParam().wrong;
    mainForm& w = *form;
    // The group size doubles as the item's index in the group box; the totalSymb check below
    // depends on the two being equal.
    StartWith("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/=", group);
    const QString played = w.rndString;
    QString typed = played;
    if (how == "lower") {
        typed = played.toLower();
    } else if (how.startsWith("wrong:")) {
        // mid(6) skips the six characters of "wrong:", so "wrong:02" leaves "02" and the symbols
        // at 0 and 2 are spoiled.
        for (const QChar p : how.mid(6)) {
            const int i = p.digitValue();
            typed[i] = OtherThan(played[i]);
        }
    }
    // Forgets the first group's sound, so that the count at the end covers only what the answer
    // brings.
    recorder.events.clear();
    Type(typed);
    ASSERT_EQ(w.totalSymb, group);
    ASSERT_EQ(w.total->text(), QString::number(group));
    ASSERT_EQ(w.errorsSymb, wrong);
    ASSERT_EQ(w.errors->text(), QString::number(wrong));
    // The log keeps what was typed, misses included, in upper case and with a blank after the
    // group.
    ASSERT_EQ(Log(), typed.toUpper() + " ");
    QString missed;
    for (int i = 0; i < group; ++i) {
        if (typed.toUpper()[i] != played[i]) {
            // The error list gets the symbol that was played, not the one typed in its place.
            missed += played[i];
        }
    }
    // Sorted by place in validChar, which is the order the error list shows. Sorting also has to
    // come before std::unique, which drops only equal neighbours: QBQ becomes BQQ and then BQ.
    std::sort(missed.begin(), missed.end(),
              [&](QChar a, QChar b) { return w.validChar.indexOf(a) < w.validChar.indexOf(b); });
    missed.erase(std::unique(missed.begin(), missed.end()), missed.end());
    ASSERT_EQ(w.errRichTextBox->toPlainText(), missed);
    // The judged answer stays on view although inSmb, the symbols taken so far, is already empty
    // for the next group.
    ASSERT_EQ(w.inTextBox->text(), typed.toUpper());
    ASSERT_TRUE(w.inSmb.isEmpty());
    // nSymb counts the symbols still to type, so it is back at the full size.
    ASSERT_EQ(w.nSymb, group);
    ASSERT_EQ(w.flgKey, 0);
    ASSERT_EQ(recorder.Count("play"), 1); // the next group
}

TEST_F(Window, LogIsColouredPerCharacter) {
    mainForm& w = *form;
    StartWith("ABCDEFGH", 3);
    const QString first = w.rndString;
    Type(first.toLower());
    const QString second = w.rndString;
    QString typed = second;
    // Only the middle symbol of the second group is spoiled.
    typed[1] = OtherThan(second[1]);
    Type(typed);

    const std::vector<Shown> log = ReadBack(w.ctrRichTextBox);
    // Two groups of three, each with its blank: 3 + 1 + 3 + 1.
    ASSERT_EQ(log.size(), 8u);
    const QString expected = first + " " + typed + " ";
    for (int i = 0; i < int(log.size()); ++i) {
        ASSERT_EQ(log[i].c, expected[i]);
        if (expected[i] != QChar(' ')) {
            // Index 5 is the spoiled symbol: three symbols and a blank come before the second
            // group, and it is that group's second symbol. The blanks' colour is left unchecked.
            ASSERT_EQ(log[i].colour, i == 5 ? kRed : kBlack);
        }
    }
}

TEST_F(Window, NonSymbolKeysAreIgnored) {
    mainForm& w = *form;
    StartWith("ABCDEF", 3);
    const QString played = w.rndString;
    Type(played.left(1));
    QTest::keyClick(w.inTextBox, Qt::Key_Backspace);
    QTest::keyClick(w.inTextBox, Qt::Key_Return);
    QTest::keyClick(w.inTextBox, ';');
    QTest::keyClick(w.inTextBox, '?');
    // Sent with its text because this letter is outside Latin-1, which is all that keyClick can
    // carry.
    QTest::sendKeyEvent(QTest::Click, w.inTextBox, Qt::Key_unknown, QString::fromUtf8("ж"),
                        Qt::NoModifier);
    QTest::keyClick(w.inTextBox, ' '); // Auto is ticked: an ordinary non-symbol key
    ASSERT_EQ(w.inSmb, played.left(1));
    // Three symbols less the one accepted; none of the keys above changed that.
    ASSERT_EQ(w.nSymb, 2);
    ASSERT_EQ(w.totalSymb, 0);
    // The box shows what it was given, in upper case; Backspace took a character from the box only.
    ASSERT_EQ(w.inTextBox->text(), QString::fromUtf8(";?Ж "));
    // The two remaining symbols complete the group, so the first one still counts although
    // Backspace removed it from the box.
    Type(played.mid(1));
    ASSERT_EQ(w.totalSymb, 3);
    ASSERT_EQ(w.errorsSymb, 0);
}

TEST_F(Window, SpaceRepeatsWithAutoOff) {
    mainForm& w = *form;
    // Auto is ticked at first, so this click turns it off, which also brings up the hint about
    // Space.
    QTest::mouseClick(w.cbCheckBox, Qt::LeftButton);
    ASSERT_TRUE(!w.cbCheckBox->isChecked());
    ASSERT_TRUE(w.lblSpase->isVisible());
    // With a pause chosen, a repeat that kept to it would record a wait beside the play.
    w.pauseComboBox->setCurrentIndex(4);
    StartWith("ABCDEFGHIJ", 5);
    const QString played = w.rndString;
    // Read before the repeat, to show afterwards that the scratch file still holds the same sound.
    const auto sound = Scratch();
    Type(played.left(2));
    recorder.events.clear();
    QTest::keyClick(w.inTextBox, ' ');
    ASSERT_EQ(recorder.events, QStringList({"play"})); // at once, no pause, no synthesis
    ASSERT_TRUE(Scratch() == sound);
    // The repeat discards the two symbols already typed, so the whole group has to be entered
    // again.
    ASSERT_EQ(w.nSymb, 5);
    ASSERT_TRUE(w.inSmb.isEmpty());
    ASSERT_EQ(w.inTextBox->text(), QString(" "));
    Type(played);
    ASSERT_EQ(w.totalSymb, 5);
    ASSERT_EQ(w.errorsSymb, 0);
    // The log holds only the full answer; the two discarded symbols leave no trace and are not
    // counted.
    ASSERT_EQ(Log(), played + " ");

    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    QTest::mouseClick(w.cbCheckBox, Qt::LeftButton);
    ASSERT_TRUE(!w.lblSpase->isVisible());
}

TEST_F(Window, SpaceIsOrdinaryWithAutoOn) {
    mainForm& w = *form;
    StartWith("ABCDEFGHIJ", 5);
    const QString played = w.rndString;
    Type(played.left(2));
    recorder.events.clear();
    QTest::keyClick(w.inTextBox, ' ');
    // The counterpart of the repeat with Auto off: nothing plays, and the two symbols typed still
    // count, leaving three of five.
    ASSERT_TRUE(recorder.events.isEmpty());
    ASSERT_EQ(w.inSmb, played.left(2));
    ASSERT_EQ(w.nSymb, 3);
    ASSERT_EQ(w.inTextBox->text(), played.left(2) + " ");
}

TEST_F(Window, NextKeyWipesJudgedAnswer) {
    mainForm& w = *form;
    StartWith("ABCDEF", 2);
    const QString first = w.rndString;
    Type(first);
    ASSERT_EQ(w.inTextBox->text(), first);
    // Delete and Alt keys type no character: nothing wipes the box or counts.
    QTest::keyClick(w.inTextBox, Qt::Key_Delete);
    QTest::keyClick(w.inTextBox, 'a', Qt::AltModifier);
    ASSERT_EQ(w.inTextBox->text(), first);
    // Still empty, so neither key was taken as the start of the next answer.
    ASSERT_TRUE(w.inSmb.isEmpty());
    // The first real character clears the judged answer and then appears alone, in upper case.
    QTest::keyClick(w.inTextBox, 'x');
    ASSERT_EQ(w.inTextBox->text(), QString("X"));
}

// Misses each symbol of symbols once, one exercise a symbol: a one-symbol set makes the
// played group known, and "Z" never matches it.
void MissEach(Window& test, mainForm& w, const QString& symbols) {
    for (const QChar symbol : symbols) {
        test.StartWith(QString(symbol), 1);
        // Makes sure the group is known before it is missed. A failed ASSERT leaves only this
        // helper, not the calling test, whose own check of the error list then has to catch it.
        ASSERT_EQ(w.rndString, QString(symbol));
        // This counts as a miss only while symbols itself has no Z.
        test.Type("Z");
        // Stops the exercise, so that the click in the next StartWith starts one instead of
        // stopping this one.
        QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    }
}

TEST_F(Window, ErrorListInSymbolOrder) {
    mainForm& w = *form;
    // Q is missed twice and B once, with Q first; the list shows each symbol once, in symbol order
    // and not in the order of the misses.
    MissEach(*this, w, "QBQ");
    ASSERT_EQ(w.errRichTextBox->toPlainText(), QString("BQ"));
    ASSERT_EQ(w.errRichTextBox->palette().color(QPalette::Text), QColor(0, 128, 0));
    // A new exercise that misses nothing leaves it as it was.
    StartWith("C", 1);
    Type("C");
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    ASSERT_EQ(w.errRichTextBox->toPlainText(), QString("BQ"));
    // The error count starts afresh with each exercise, while the list carries over.
    ASSERT_EQ(w.errorsSymb, 0);
}

TEST_F(Window, CopyAppendsErrorList) {
    mainForm& w = *form;
    MissEach(*this, w, "XB");
    ASSERT_EQ(w.errRichTextBox->toPlainText(), QString("BX"));
    ASSERT_TRUE(w.btnCopy->isEnabled());

    w.srcTextBox->setPlainText("ABC");
    QTest::mouseClick(w.btnCopy, Qt::LeftButton);
    // Copy appends the list as it stands, even B, which the set already has, and leaves the list
    // in place.
    ASSERT_EQ(w.srcTextBox->toPlainText(), QString("ABCBX"));
    ASSERT_EQ(w.errRichTextBox->toPlainText(), QString("BX"));
    ASSERT_TRUE(w.btnCopy->isEnabled());
    ASSERT_TRUE(w.btnMove->isEnabled());
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    // Start reduces the set to distinct symbols, so ABCBX loses its second B.
    ASSERT_EQ(w.srcTextBox->toPlainText(), QString("ABCX"));
    // Copy is off while an exercise runs, whereas Move stays available, as the next test relies
    // on.
    ASSERT_TRUE(!w.btnCopy->isEnabled());
}

TEST_F(Window, MoveReplacesSetWhileRunning) {
    mainForm& w = *form;
    MissEach(*this, w, "KM");
    ASSERT_EQ(w.errRichTextBox->toPlainText(), QString("KM"));

    // K and M are not in this set, so a group made of them can only come from the set that Move
    // brings in.
    StartWith("ABCDEFGHIJ", 2);
    ASSERT_TRUE(w.btnMove->isEnabled());
    QTest::mouseClick(w.btnMove, Qt::LeftButton);
    ASSERT_EQ(w.srcTextBox->toPlainText(), QString("KM"));
    ASSERT_TRUE(w.errRichTextBox->toPlainText().isEmpty());
    ASSERT_TRUE(!w.btnMove->isEnabled());
    ASSERT_TRUE(!w.btnCopy->isEnabled());
    // Each round answers before it looks, so the group already played when Move was clicked is not
    // held to the new set. Twenty rounds give a leftover symbol of the old set many chances to
    // show up.
    for (int n = 0; n < 20; ++n) {
        Type(w.rndString);
        ASSERT_EQ(w.rndString.size(), 2);
        for (const QChar c : w.rndString) {
            ASSERT_TRUE(c == QChar('K') || c == QChar('M')) << qPrintable(w.rndString);
        }
    }
}

TEST_F(Window, AnswerBoxLimits) {
    mainForm& w = *form;
    StartWith("ABCDEFGHIJ", 5);
    ASSERT_EQ(w.inTextBox->alignment(), Qt::AlignCenter);
    // One key more than the 25 characters the box takes.
    for (int i = 0; i < 26; ++i) {
        QTest::keyClick(w.inTextBox, ';');
    }
    ASSERT_EQ(w.inTextBox->text(), QString(25, QChar(';')));
    // A symbol key counts even when the box has no room to show it.
    Type(w.rndString.left(1).toLower());
    ASSERT_EQ(w.inSmb, w.rndString.left(1));
    ASSERT_EQ(w.inTextBox->text().size(), 25);
}

struct TrainingSetBoxLimitsCase {
    const char* name;
    QString how;
};

const TrainingSetBoxLimitsCase kTrainingSetBoxLimitsCases[] = {
    {"typed", "typed"},
    {"pasted", "pasted"},
};

class TrainingSetBoxLimits : public Window,
                             public ::testing::WithParamInterface<TrainingSetBoxLimitsCase> {};

INSTANTIATE_TEST_SUITE_P(, TrainingSetBoxLimits, ::testing::ValuesIn(kTrainingSetBoxLimitsCases),
                         TestCommon::ByName());

TEST_P(TrainingSetBoxLimits, Holds) {
    const QString how = GetParam().how;
    mainForm& w = *form;
    w.srcTextBox->clear();
    // 26 letters, 10 digits, 4 signs and 26 letters again make 66 characters. The box keeps the
    // first 50, up to the second J, and leaves repeated symbols in until Start.
    const QString input = "abcdefghijklmnopqrstuvwxyz0123456789.,/=abcdefghijklmnopqrstuvwxyz";
    if (how == "typed") {
        QTest::keyClicks(w.srcTextBox, input);
    } else {
        // Pasting brings the whole text in at once, so the limit and the upper case must hold
        // without key presses too.
        QApplication::clipboard()->setText(input);
        w.srcTextBox->paste();
    }
    ASSERT_EQ(w.srcTextBox->toPlainText(), input.left(50).toUpper());
    QTest::keyClick(w.srcTextBox, 'q');
    ASSERT_EQ(w.srcTextBox->toPlainText().size(), 50);
    // Neither Tab nor Ctrl+Tab may push a character into the full box.
    QTest::keyClick(w.srcTextBox, Qt::Key_Tab);
    QTest::keyClick(w.srcTextBox, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(w.srcTextBox->toPlainText().size(), 50);
    // Backspace makes room for exactly one more. The text ended in J before, so a final Q shows
    // that the new key got in.
    QTest::keyClick(w.srcTextBox, Qt::Key_Backspace);
    QTest::keyClick(w.srcTextBox, 'q');
    ASSERT_TRUE(w.srcTextBox->toPlainText().endsWith("Q"));
    ASSERT_EQ(w.srcTextBox->toPlainText().size(), 50);
}

struct UpperCaseCase {
    const char* name;
    QString how; // "typed" or "pasted"
    QString input;
    // What the box shows before Start: one character for each one entered.
    QString shown;
    QString set; // the training set after Start
};

// "ß" and "ﬁ" have only a two-letter capital ("SS", "FI"); shown as such they would
// add symbols the user never typed.
class TrainingSetBoxUpperCase : public Window, public ::testing::WithParamInterface<UpperCaseCase> {
protected:
    // Enters the row's input into the emptied training-set box the row's way, checks it
    // shows one character for one, and clicks Start.
    void EnterAndStart() {
        const UpperCaseCase& c = GetParam();
        mainForm& w = *form;
        w.srcTextBox->clear();
        if (c.how == "typed") {
            TypeCharacters(w.srcTextBox, c.input);
        } else {
            QApplication::clipboard()->setText(c.input);
            w.srcTextBox->paste();
        }
        // Checked before Start, because Start rewrites the box with the reduced set.
        ASSERT_EQ(w.srcTextBox->toPlainText(), c.shown);
        QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    }
};

class UpperCaseWithSymbols : public TrainingSetBoxUpperCase {};

TEST_P(UpperCaseWithSymbols, OneCharacterForOneStartsWithTheirSymbols) {
    // A failed ASSERT inside EnterAndStart returns only from there; this wrapper ends the test as
    // well, so the checks below never judge a half-done entry.
    ASSERT_NO_FATAL_FAILURE(EnterAndStart());
    EXPECT_EQ(form->flgSS, 1);
    EXPECT_EQ(form->srcTextBox->toPlainText(), GetParam().set);
}

INSTANTIATE_TEST_SUITE_P(
    , UpperCaseWithSymbols,
    ::testing::Values(UpperCaseCase{"typed_word", "typed", QString::fromUtf8("stra\u00DFe"),
                                    QString::fromUtf8("STRA\u00DFE"), "AERST"},
                      UpperCaseCase{"typed_accents", "typed", QString::fromUtf8("\u00E9k\u00F6"),
                                    QString::fromUtf8("\u00C9K\u00D6"), "K"},
                      UpperCaseCase{"pasted_word", "pasted", QString::fromUtf8("\uFB01x \u00DF/"),
                                    QString::fromUtf8("\uFB01X \u00DF/"), "X/"}),
    TestCommon::ByName());

class UpperCaseWithoutSymbols : public TrainingSetBoxUpperCase {};

TEST_P(UpperCaseWithoutSymbols, OneCharacterForOneWarns) {
    ASSERT_NO_FATAL_FAILURE(EnterAndStart());
    EXPECT_EQ(form->flgSS, 0);
    EXPECT_EQ(form->lblTst->text(), QString("No Symbols Training!!!"));
    // The set is empty in these rows: Start drops the characters that are not symbols from the box
    // even though it then refuses to run.
    EXPECT_EQ(form->srcTextBox->toPlainText(), GetParam().set);
}

// Shown as SS or FI, any of these would count as symbols, and an exercise would start instead of
// the warning.
INSTANTIATE_TEST_SUITE_P(
    , UpperCaseWithoutSymbols,
    ::testing::Values(UpperCaseCase{"typed_sharp_s", "typed", QString::fromUtf8("\u00DF"),
                                    QString::fromUtf8("\u00DF"), ""},
                      UpperCaseCase{"typed_fi_ligature", "typed", QString::fromUtf8("\uFB01"),
                                    QString::fromUtf8("\uFB01"), ""},
                      UpperCaseCase{"typed_both", "typed", QString::fromUtf8("\u00DF\uFB01"),
                                    QString::fromUtf8("\u00DF\uFB01"), ""}),
    TestCommon::ByName());

struct LogLinesCase {
    const char* name;
    QString set;
    QString how; // "right" or "wrong": every second symbol missed
};

const LogLinesCase kLogLinesCases[] = {
    {"slashes_answered_right", "A/B=", "right"},
    {"slashes_answered_wrong", "A/B=", "wrong"},
    {"all_signs", "K7/.,=", "right"},
};

class LogLines : public Window, public ::testing::WithParamInterface<LogLinesCase> {
public:
    // Answers sixty groups of five as the row says; the log as it should read.
    QString FillLog() {
        // StartWith clicks the Start button, so no exercise may be running when this is called.
        StartWith(GetParam().set, 5);
        QString expected;
        for (int group = 0; group < 60; ++group) {
            QString typed = form->rndString;
            if (GetParam().how == "wrong") {
                // Spoils positions 1 and 3 of the five. A/B=/ becomes AAB//: a slash turns into A
                // and anything else into a slash, so the new symbol always differs and the log is
                // rich in slashes.
                for (int i = 1; i < typed.size(); i += 2) {
                    typed[i] = typed[i] == QChar('/') ? QChar('A') : QChar('/');
                }
            }
            Type(typed);
            expected += typed + " ";
        }
        return expected;
    }
};

INSTANTIATE_TEST_SUITE_P(, LogLines, ::testing::ValuesIn(kLogLinesCases), TestCommon::ByName());

// A group split over two lines reads as two groups: lines may end only at the blank
// that follows a group, whatever "/" and the other signs allow.
TEST_P(LogLines, BreakOnlyBetweenGroups) {
    mainForm& w = *form;
    ASSERT_EQ(Log(), FillLog());

    const QStringList lines = TestCommon::ShownLines(w.ctrRichTextBox->document());
    // With a single line the loop below would check nothing and the test would pass without proof.
    ASSERT_GT(lines.size(), 3) << "the log should fill several lines";
    // The last line is left out, as no wrap ends it.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].endsWith(QChar(' ')))
            << "line " << i << " ends inside a group: [" << lines[i].toStdString() << "]";
        // The blank belongs to the end of the line before, not to the start of this one.
        EXPECT_FALSE(lines[i].startsWith(QChar(' ')))
            << "line " << i << ": [" << lines[i].toStdString() << "]";
    }
}

constexpr int kMoreGroups = 60;

// Each line the log shows is a paragraph of its own: an answer lays out only the last
// line, however long the log has grown.
TEST_P(LogLines, EachLineIsAParagraph) {
    mainForm& w = *form;
    FillLog();
    // Then as many again once the box has had to show its scroll bar.
    const QScrollBar* bar = w.ctrRichTextBox->verticalScrollBar();
    // Ends as soon as there is something to scroll. The bound keeps a log that never outgrows its
    // box from looping for ever, and the check below then fails.
    for (int group = 0; group < kMoreGroups && bar->maximum() == 0; ++group) {
        Type(w.rndString);
    }
    ASSERT_GT(bar->maximum(), 0) << "the log should outgrow the box";
    // The scroll bar takes width from the text, so lines may wrap at other places than before;
    // these groups are laid out at the new width.
    for (int group = 0; group < kMoreGroups; ++group) {
        Type(w.rndString);
    }
    QTextDocument* log = w.ctrRichTextBox->document();
    // A paragraph that wrapped would show as two lines but count as one block, so equal numbers
    // mean that no paragraph wraps.
    EXPECT_EQ(log->blockCount(), TestCommon::ShownLines(log).size());
}

// What is copied from the log, and what a screen reader reads in it, is the log as
// written: the groups and their blanks, no line end where a line wraps.
TEST_P(LogLines, CopyAndScreenReaderGetTheLogAsWritten) {
    mainForm& w = *form;
    const QString expected = FillLog();
    // With one paragraph there would be no line break for the copy or the screen reader to leave
    // out.
    ASSERT_GT(w.ctrRichTextBox->document()->blockCount(), 1) << "the log should wrap";
    w.ctrRichTextBox->selectAll();
    w.ctrRichTextBox->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w.ctrRichTextBox);
    ASSERT_TRUE(iface && iface->textInterface());
    QAccessibleTextInterface* read = iface->textInterface();
    // The whole range is asked for; a line break passed on to the screen reader would show up here
    // as an extra character.
    EXPECT_EQ(read->text(0, read->characterCount()), expected);
}

} // namespace
} // namespace HoldtoneTest

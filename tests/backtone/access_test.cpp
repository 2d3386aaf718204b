// SPDX-License-Identifier: GPL-3.0-or-later
// Backtone with the keyboard alone and through a screen reader's eyes: the Tab order,
// arrow-key mode choice, typed settings, what the controls are called, the verdicts,
// and the mends that keep a learner's results.

#include "Focus.h"
#include "Harness.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>

namespace BacktoneTest {
namespace {

using TestCommon::Press;
using TestCommon::PrintTo;
using TestCommon::SpokenName;

// Checks the Backtone window as a learner without a mouse or without sight meets it, sending keys
// and clicks to the real form and reading back focus, counters, sounds and spoken names. The tests
// derive from this fixture, which makes the window active and adds focus and Tab helpers to
// Window's typing and symbol matching. Most flows go the same way: StartWith begins an exercise,
// Playing and Wrong choose a right or wrong answer, and the form's fields or the recorder's list
// of plays show the effect. Suites with parameters run the same body for several keys or typed
// texts.
class Access : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        // Keyboard focus belongs to the active window, so QApplication::focusWidget tells nothing
        // useful until this one is active. A failed assertion in SetUp keeps the test body from
        // running.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QWidget* Focused() const { return TestCommon::Focused({form.get(), form->panel}); }
    QList<QWidget*> TabCycle() const { return TestCommon::TabCycle({form.get(), form->panel}); }

    // Chooses listen mode as a keyboard user does: Right moves from the checked radio button to
    // the next and checks it. The event loop then runs once, so that work queued by the change is
    // done before a test looks at the focus.
    void ArrowOntoListen() {
        form->rbTest->setFocus();
        QTest::keyClick(form->rbTest, Qt::Key_Right);
        QCoreApplication::processEvents();
    }
};

TEST_F(Access, TabOrderIdle) {
    const QList<QWidget*> expected{form->btnStartStop, form->wpmComboBox,    form->hzComboBox,
                                   form->rbTest,       form->ctrRichTextBox, form->timerComboBox,
                                   form->srcTextBox,   form->errRichTextBox, form->btnDefault,
                                   form->btnClear};
    EXPECT_EQ(TabCycle(), expected);
}

// During an exercise the answer box leads, and the time limit, the training set and the default
// button have left the cycle that TabOrderIdle lists. The start button stays in, as it now stops
// the exercise.
TEST_F(Access, TabOrderRunning) {
    StartWith(QStringLiteral("ABC"));
    const QList<QWidget*> expected{form->inTextBox,      form->rbTest,    form->ctrRichTextBox,
                                   form->errRichTextBox, form->btnClear,  form->btnStartStop,
                                   form->wpmComboBox,    form->hzComboBox};
    EXPECT_EQ(TabCycle(), expected);
}

TEST_F(Access, TabOrderListening) {
    Click(form->rbListen);
    const QList<QWidget*> expected{form->inTextBox, form->rbListen, form->ctrRichTextBox,
                                   form->wpmComboBox, form->hzComboBox};
    EXPECT_EQ(TabCycle(), expected);
}

// The list is the same as in TabOrderListening: the mode must end up with one Tab order, whether
// the mouse or the arrow key chose it.
TEST_F(Access, TabOrderListeningChosenWithTheArrowKey) {
    ArrowOntoListen();
    const QList<QWidget*> expected{form->inTextBox, form->rbListen, form->ctrRichTextBox,
                                   form->wpmComboBox, form->hzComboBox};
    EXPECT_EQ(TabCycle(), expected);
}

// Start is the first stop of the idle order, so going back from it wraps to the last, Clear, and
// then to the one before, Default.
TEST_F(Access, ShiftTabGoesBack) {
    QTest::keyClick(form->btnStartStop, Qt::Key_Backtab);
    EXPECT_EQ(Focused(), form->btnClear);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(Focused(), form->btnDefault);
}

TEST_F(Access, ArrowKeyOntoListenHandsTheFocusToTheAnswerBox) {
    ArrowOntoListen();
    ASSERT_TRUE(form->rbListen->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), form->inTextBox);
    // The key goes to whatever has the focus, not to the answer box by name, so the test also
    // fails if the focus has strayed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
    EXPECT_EQ(Identify(recorder.plays.back()), 'K');
}

// Leaving listen mode restarts the program. The harness only counts the restart, so the same form
// lives on and can take the second Left, which must not count another.
TEST_F(Access, ArrowKeyBackOntoTrainingLeavesListenMode) {
    ArrowOntoListen();
    ASSERT_EQ(restarts, 0);
    form->rbListen->setFocus();
    QTest::keyClick(form->rbListen, Qt::Key_Left);
    EXPECT_EQ(restarts, 1);
    QTest::keyClick(form->rbTest, Qt::Key_Left); // nothing before the first button
    EXPECT_EQ(restarts, 1);
}

TEST_F(Access, TypedSpeedIsTakenWhenTheTypingEnds) {
    StartWith(QStringLiteral("ABC"));
    // One answer is given first. With an answer on the books the focus goes to the answer box once
    // the speed is taken; TypedSpeedBeforeAnyAnswerKeepsTheFocus covers the other case.
    Type(QChar(Playing()));
    form->wpmComboBox->setFocus();
    form->wpmComboBox->lineEdit()->selectAll();
    Press(Qt::Key_2);
    Press(Qt::Key_0);
    // A dot lasts 1200 / wpm milliseconds: 80 at the starting 15 wpm, 60 at 20 wpm. The value
    // therefore shows which speed is in force, whatever text the box holds.
    EXPECT_DOUBLE_EQ(form->dPoint_ms, 80.0) << "\"20\" is taken only once the typing ends";
    EXPECT_EQ(Focused(), form->wpmComboBox);
    Press(Qt::Key_Tab);
    EXPECT_EQ(form->wpmComboBox->currentText(), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(form->dPoint_ms, 60.0);
    EXPECT_EQ(QApplication::focusWidget(), form->inTextBox);
    const int total = form->totalSymb;
    // E is not in the set ABC, so this is a wrong answer whichever symbol plays; the total counts
    // wrong answers as well as right ones.
    Press(Qt::Key_E);
    EXPECT_EQ(form->totalSymb, total + 1) << "the next key is an answer";
}

// The key that ends typing a speed: Return on the main keyboard or Enter on the keypad.
struct EndingKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const EndingKeyCase kEndingKeyCases[] = {
    {"return", Qt::Key_Return, Qt::NoModifier},
    {"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier},
};

class TypedSpeedEnding : public Access, public ::testing::WithParamInterface<EndingKeyCase> {
protected:
    // Types "20" over the speed box's text during an exercise: nothing is taken yet, and
    // the box keeps the focus for the learner's Enter.
    void TypeSpeed20() {
        StartWith(QStringLiteral("ABC"));
        Type(QChar(Playing()));
        form->wpmComboBox->setFocus();
        form->wpmComboBox->lineEdit()->selectAll();
        Press(Qt::Key_2);
        Press(Qt::Key_0);
        ASSERT_DOUBLE_EQ(form->dPoint_ms, 80.0);
        ASSERT_EQ(Focused(), form->wpmComboBox);
        // Forgets the sounds of the start and of the first answer, so that the play counts in the
        // tests cover only what the ending key and later keys cause.
        recorder.events.clear();
        recorder.plays.clear();
    }
    void PressEnding() { Press(GetParam().key, GetParam().modifiers); }
};

INSTANTIATE_TEST_SUITE_P(, TypedSpeedEnding, ::testing::ValuesIn(kEndingKeyCases),
                         TestCommon::ByName());

TEST_P(TypedSpeedEnding, EnterTakesTheSpeedAndIsNoAnswer) {
    TypeSpeed20();
    const int total = form->totalSymb;
    const QString answered = form->inTextBox->text();
    PressEnding();
    EXPECT_DOUBLE_EQ(form->dPoint_ms, 60.0);
    EXPECT_EQ(recorder.Count(QStringLiteral("play")), 0) << "no replay at the old speed";
    EXPECT_EQ(form->inTextBox->text(), answered) << "no blank in the answer box";
    EXPECT_EQ(form->totalSymb, total);
    EXPECT_EQ(form->wpmComboBox->currentText(), QStringLiteral("20"));
    EXPECT_EQ(QApplication::focusWidget(), form->inTextBox);
    // The next keys are the learner's: Space replays the symbol, now at 20 wpm, and a
    // symbol key is an answer.
    Press(Qt::Key_Space);
    ASSERT_EQ(recorder.Count(QStringLiteral("play")), 1);
    // Identify synthesises its references at the form's present dot length, now 60 ms, so a replay
    // still made at 80 ms would match no character and fail here.
    EXPECT_EQ(Identify(recorder.plays.back()), Playing());
    Press(Qt::Key_E);
    EXPECT_EQ(form->totalSymb, total + 1);
}

// Enter must be kept from replaying only while it ends the typing of a speed. Once an answer has
// followed, the same key in the answer box has its usual meaning again.
TEST_P(TypedSpeedEnding, AnEnterInTheAnswerBoxLaterReplays) {
    TypeSpeed20();
    PressEnding();
    const int total = form->totalSymb;
    Type(QChar(Wrong()));
    ASSERT_EQ(form->totalSymb, total + 1) << "an answer typed at once counts";
    recorder.events.clear();
    PressEnding();
    EXPECT_EQ(recorder.Count(QStringLiteral("play")), 1) << "a later Enter replays as ever";
}

// A speed typed during an exercise that is no item, whatever item it starts with,
// changes nothing, and none of its keys reaches the answer box.
struct UnlistedSpeedCase {
    const char* name;
    const char* typed;
    Qt::Key ending;
};

const UnlistedSpeedCase kUnlistedSpeedCases[] = {
    {"s123_return", "123", Qt::Key_Return}, {"s123_tab", "123", Qt::Key_Tab},
    {"s700_return", "700", Qt::Key_Return}, {"s700_tab", "700", Qt::Key_Tab},
    {"s7_return", "7", Qt::Key_Return},
};

class UnlistedSpeed : public Access, public ::testing::WithParamInterface<UnlistedSpeedCase> {};

INSTANTIATE_TEST_SUITE_P(, UnlistedSpeed, ::testing::ValuesIn(kUnlistedSpeedCases),
                         TestCommon::ByName());

TEST_P(UnlistedSpeed, ChangesNothing) {
    const UnlistedSpeedCase& c = GetParam();
    StartWith(QStringLiteral("ABC"));
    Type(QChar(Playing()));
    const int total = form->totalSymb;
    const QString answered = form->inTextBox->text();
    form->wpmComboBox->setFocus();
    form->wpmComboBox->lineEdit()->selectAll();
    recorder.events.clear();
    for (const char digit : std::string(c.typed)) {
        // Qt's key codes for the digits equal their character codes, so '7' casts straight to
        // Qt::Key_7.
        Press(static_cast<Qt::Key>(digit));
    }
    Press(c.ending);
    EXPECT_DOUBLE_EQ(form->dPoint_ms, 80.0);
    // The box must go back to the speed in force, 15 wpm for 80 ms, rather than keep showing the
    // refused text.
    EXPECT_EQ(form->wpmComboBox->currentText(), QStringLiteral("15"));
    EXPECT_EQ(form->totalSymb, total);
    EXPECT_EQ(form->inTextBox->text(), answered);
    EXPECT_EQ(recorder.Count(QStringLiteral("play")), 0);
    // Only a speed that is taken hands the focus to the answer box; a refused one must not, even
    // when Tab ends the typing.
    EXPECT_NE(QApplication::focusWidget(), form->inTextBox);
}

// No exercise has been started, so there is no answer to return to: 33 wpm is taken, about 36.4 ms
// a dot, and the focus stays for further changes.
TEST_F(Access, TypedSpeedBeforeAnyAnswerKeepsTheFocus) {
    form->wpmComboBox->setFocus();
    form->wpmComboBox->lineEdit()->selectAll();
    Press(Qt::Key_3);
    Press(Qt::Key_3);
    Press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form->dPoint_ms, 1200.0 / 33);
    EXPECT_EQ(Focused(), form->wpmComboBox);
}

// Choosing the mode that is already on, by Space or by mouse, must not be taken for a return from
// listen mode, which would restart the program and lose the two answers counted.
TEST_F(Access, TrainingClickInTrainingModeKeepsEverything) {
    StartWith(QStringLiteral("ABC"));
    Type(QChar(Wrong()));
    Type(QChar(Playing()));
    form->rbTest->setFocus();
    QTest::keyClick(form->rbTest, Qt::Key_Space);
    Click(form->rbTest);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(form->totalSymb, 2);
    EXPECT_EQ(form->flgSS, 1);
}

// The key that starts again once the countdown has stopped an exercise.
struct StartKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const StartKeyCase kStartKeyCases[] = {
    {"space", Qt::Key_Space, Qt::NoModifier},
    {"return", Qt::Key_Return, Qt::NoModifier},
    {"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier},
};

class TimeLimitStop : public Access, public ::testing::WithParamInterface<StartKeyCase> {};

INSTANTIATE_TEST_SUITE_P(, TimeLimitStop, ::testing::ValuesIn(kStartKeyCases),
                         TestCommon::ByName());

TEST_P(TimeLimitStop, FocusesStartSoOneKeyStartsAgain) {
    form->timerComboBox->setCurrentIndex(1);
    StartWith(QStringLiteral("ABC"));
    Type(QChar(Wrong()));
    // Calls the timer's handler directly, one call for each second, so the limit runs out without
    // a minute's wait.
    for (int tick = 0; tick < 60; ++tick) {
        form->timer1_Tick();
    }
    ASSERT_EQ(form->flgSS, 0);
    ASSERT_EQ(QApplication::focusWidget(), form->btnStartStop);
    EXPECT_EQ(form->totalSymb, 1) << "the results stay on view until the next Start";
    QTest::keyClick(QApplication::focusWidget(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(form->flgSS, 1);
    EXPECT_EQ(form->totalSymb, 0);
    EXPECT_EQ(QApplication::focusWidget(), form->inTextBox);
}

// The countdown is set but never ticked here, so the stop comes from the key alone and must leave
// the focus where the time limit leaves it.
TEST_F(Access, UserStopFocusesStart) {
    form->timerComboBox->setCurrentIndex(1);
    StartWith(QStringLiteral("ABC"));
    QTest::keyClick(form->btnStartStop, Qt::Key_Space);
    ASSERT_EQ(form->flgSS, 0);
    EXPECT_EQ(QApplication::focusWidget(), form->btnStartStop);
}

TEST_F(Access, TrainingSetButtonsWhileRunningReturnToTheAnswerBox) {
    form->srcTextBox->setPlainText(QStringLiteral("K"));
    Click(form->btnStartStop);
    // P is a mistake against the set K, so the first exercise leaves an error behind before the
    // second starts. The loop below needs both buttons enabled while that second exercise runs.
    Type(QStringLiteral("PK"));
    Click(form->btnStartStop);
    StartWith(QStringLiteral("ABC"));
    for (QPushButton* button : {form->btnMove, form->btnClear}) {
        ASSERT_TRUE(button->isEnabled());
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), form->inTextBox);
        Type(QChar(' ')); // the repeat key repeats and stops nothing
        EXPECT_EQ(form->flgSS, 1);
    }
}

// A click in the log or the error list, or on the listen display, leaves the focus in
// the answer box: the next key is still an answer, or still plays.
TEST_F(Access, ClickInTheLogWhileRunningLeavesTheAnswersCounting) {
    form->errRichTextBox->setPlainText(QStringLiteral("Q"));
    StartWith(QStringLiteral("ABC"));
    for (QWidget* clicked : {static_cast<QWidget*>(form->ctrRichTextBox),
                             static_cast<QWidget*>(form->errRichTextBox)}) {
        TestCommon::ClickInWindow(clicked);
        ASSERT_EQ(form->focusWidget(), form->inTextBox);
        const int total = form->totalSymb;
        // Playing is read anew on each pass, as a right answer may bring another symbol, and the
        // key goes to the widget that has the focus after the click.
        QTest::keyClick(form->focusWidget(), Playing());
        EXPECT_EQ(form->totalSymb, total + 1);
    }
}

TEST_F(Access, ClickOnTheListenDisplayLeavesTheKeysPlaying) {
    QTest::mouseClick(form->rbListen, Qt::LeftButton);
    TestCommon::ClickInWindow(form.get(), QPoint(300, 300));
    ASSERT_EQ(form->focusWidget(), form->inTextBox);
    QTest::keyClick(form->focusWidget(), Qt::Key_C, Qt::NoModifier);
    QTest::keyClick(form->focusWidget(), Qt::Key_D, Qt::NoModifier);
    // Each key played adds its character and a blank to the display, and rndChar keeps the last
    // one.
    EXPECT_EQ(form->ctrRichTextBox->toPlainText(), QStringLiteral("C D "));
    EXPECT_EQ(form->rndChar, 'D');
}

TEST_F(Access, CountersAndCountdownAreNamedByTheirValues) {
    EXPECT_EQ(SpokenName(form->total), QStringLiteral("Total 0"));
    EXPECT_EQ(SpokenName(form->errors), QStringLiteral("Errors 0"));
    form->timerComboBox->setCurrentIndex(2);
    StartWith(QStringLiteral("ABC"));
    Type(QChar(Wrong()));
    Type(QChar(Wrong()));
    Type(QChar(Playing()));
    EXPECT_EQ(SpokenName(form->total), QStringLiteral("Total 3"));
    EXPECT_EQ(SpokenName(form->errors), QStringLiteral("Errors 2"));
    // The 61 ticks carry the countdown across a whole minute: 300 seconds less 61 leaves 239,
    // which is 3 minutes and 59 seconds. The three labels, read in turn, must make up one phrase.
    for (int tick = 0; tick < 61; ++tick) {
        form->timer1_Tick();
    }
    EXPECT_EQ(SpokenName(form->lblMin) + ' ' + SpokenName(form->lblT) + ' ' +
                  SpokenName(form->lblSec),
              QStringLiteral("3 minutes and 59 seconds left"));
}

TEST_F(Access, StartStopIsNamedByWhatItShows) {
    EXPECT_EQ(SpokenName(form->btnStartStop), QStringLiteral("Start"));
    StartWith(QStringLiteral("ABC"));
    EXPECT_EQ(SpokenName(form->btnStartStop), QStringLiteral("Stop"));
}

TEST_F(Access, CaptionsNameTheirControls) {
    const std::vector<std::pair<QLabel*, QWidget*>> links{
        {form->lblWpm, form->wpmComboBox},  {form->lblHz, form->hzComboBox},
        {form->lblCT, form->timerComboBox}, {form->lblTest, form->rbTest},
        {form->lblListen, form->rbListen},  {form->label1, form->errRichTextBox},
        {form->lblTst, form->srcTextBox}};
    for (const auto& [caption, control] : links) {
        EXPECT_EQ(caption->buddy(), control) << caption->text().toStdString();
        // The buddy is what Qt itself knows of the link; the label relation is what a screen
        // reader is given. Both are checked, and the list must not be empty before its front is
        // read.
        const auto labels =
            QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label);
        ASSERT_FALSE(labels.empty()) << caption->text().toStdString();
        EXPECT_EQ(labels.front().first->object(), caption);
    }
}

TEST_F(Access, VerdictsAreKeptInTheLogDescription) {
    // A set of one symbol makes the verdicts predictable: R plays every time, so P and the full
    // stop are wrong and R is right. The full stop is written as a word, so that it can be heard.
    StartWith(QStringLiteral("R"));
    Type(QStringLiteral("P.R"));
    EXPECT_EQ(form->ctrRichTextBox->accessibleDescription(),
              QStringLiteral("P wrong, was R. period wrong, was R. R right."));
    // The first click stops the exercise and the second starts a new one, by which time the old
    // verdicts must be gone.
    Click(form->btnStartStop);
    Click(form->btnStartStop);
    EXPECT_EQ(form->ctrRichTextBox->accessibleDescription(), QString());
}

TEST_F(Access, NothingIsAddedWithoutAssistiveTechnology) {
    // The comparison means something only while no assistive technology is active, so that is
    // required first. Equal lists then mean that the exercise has neither created nor removed a
    // widget.
    ASSERT_FALSE(QAccessible::isActive());
    const auto before = form->findChildren<QWidget*>();
    StartWith(QStringLiteral("ABC"));
    Type(QChar(Wrong()));
    Type(QChar(Playing()));
    EXPECT_EQ(form->findChildren<QWidget*>(), before);
}

} // namespace
} // namespace BacktoneTest

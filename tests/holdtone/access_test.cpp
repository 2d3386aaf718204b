// SPDX-License-Identifier: GPL-3.0-or-later
// Holdtone with the keyboard alone and through a screen reader's eyes: the Tab order,
// what the controls are called, the verdicts, and where the focus goes after a
// time-limit stop, a Move and a click on "?".

#include "Cases.h"
#include "Focus.h"
#include "Window.h"
#include "abtForm.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace HoldtoneTest {
namespace {

using TestCommon::PrintTo;
using TestCommon::SpokenName;

// Drives the real window with simulated keys, clicks and timer ticks, and compares focus,
// accessible names and descriptions with fixed expectations. The fixture lets the base build the
// form, then activates it, because the focus checks read QApplication::focusWidget, which is null
// while no window of the program is active. Tests start an exercise with a known set, answer with
// w.rndString, the group just played, and call timer1_Tick by hand so the countdown passes without
// waiting. LogVerdicts reads only the log's description and builds on the plain Window instead.
class Access : public Window {
public:
    void SetUp() override {
        Window::SetUp();
        form->activateWindow();
        // A fatal failure in SetUp makes googletest skip the test body, so no focus check runs
        // against an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QWidget* Focused() const { return TestCommon::Focused({form.get()}); }
    QList<QWidget*> TabCycle() const { return TestCommon::TabCycle({form.get()}); }
};

TEST_F(Access, TabOrderIdle) {
    mainForm& w = *form;
    // The lists are compared element by element, so the order counts as well as the members. The
    // answer box, Copy and Move are not in the idle cycle.
    const QList<QWidget*> expected{w.btnStartStop,   w.grComboBox,    w.wpmComboBox,
                                   w.hzComboBox,     w.srcTextBox,    w.ctrRichTextBox,
                                   w.errRichTextBox, w.timerComboBox, w.btnDefault,
                                   w.btnClear,       w.pauseComboBox, w.cbCheckBox};
    ASSERT_EQ(TabCycle(), expected);
}

TEST_F(Access, TabOrderRunning) {
    mainForm& w = *form;
    StartWith("ABC");
    // While an exercise runs the answer box comes first, and of the settings boxes only the pitch
    // stays reachable.
    const QList<QWidget*> expected{w.inTextBox, w.ctrRichTextBox, w.errRichTextBox, w.btnStartStop,
                                   w.hzComboBox};
    ASSERT_EQ(TabCycle(), expected);
}

TEST_F(Access, ShiftTabGoesBack) {
    // Start is first in the idle order and the check box last, so this step back wraps round the
    // end. The next key goes to whichever widget then has the focus, as a real key would.
    QTest::keyClick(form->btnStartStop, Qt::Key_Backtab);
    ASSERT_EQ(Focused(), form->cbCheckBox);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(Focused(), form->pauseComboBox);
}

struct ClickCase {
    std::string name;
    QString where; // "log", "log_scroll_bar", "log_drag" or "error_list"
};

const ClickCase kClickCases[] = {
    {"log", "log"},
    {"log_scroll_bar", "log_scroll_bar"},
    {"log_drag", "log_drag"},
    {"error_list", "error_list"},
};

// WithParamInterface adds only GetParam. Access is already a googletest fixture, and TestWithParam
// would bring in a second Test base.
class ClicksWhileRunning : public Access, public ::testing::WithParamInterface<ClickCase> {};

INSTANTIATE_TEST_SUITE_P(, ClicksWhileRunning, ::testing::ValuesIn(kClickCases),
                         TestCommon::ByName());

// A click in the log or the error list while running leaves the focus in the answer
// box: the next answer typed counts and brings the next group.
TEST_P(ClicksWhileRunning, LeaveTheAnswersCounting) {
    mainForm& w = *form;
    w.errRichTextBox->setPlainText("Q");
    StartWith("ABC", 3);
    const QString where = GetParam().where;
    QWidget* top = form.get();
    if (where == "log") {
        // The point is in the window's coordinates and must fall inside the log; a layout change
        // that moves the log has to move the point too.
        TestCommon::ClickInWindow(top, QPoint(300, 300));
    } else if (where == "log_scroll_bar") {
        // 300 times four characters, 1200 in all, makes the log taller than its box, so that there
        // is a scroll bar to click.
        w.ctrRichTextBox->setPlainText(QString("ABC ").repeated(300));
        QScrollBar* bar = w.ctrRichTextBox->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << "the log should scroll";
        const int before = bar->value();
        // Multiplying before dividing matters: a bar 120 pixels high gives y = 100, while 5 / 6 on
        // its own is 0 in integers and would put the click at the very top.
        TestCommon::ClickInWindow(bar, QPoint(bar->width() / 2, bar->height() * 5 / 6));
        EXPECT_NE(bar->value(), before) << "the click should scroll";
    } else if (where == "log_drag") {
        // An answered group puts text in the log for the drag to select.
        Type(w.rndString);
        QWindow* window = top->windowHandle();
        // The mouse events go to the top-level window, so Qt picks the widget under the pointer as
        // it does for a real mouse.
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(44, 125));
        QTest::mouseMove(window, QPoint(300, 140));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 140));
        EXPECT_TRUE(w.ctrRichTextBox->textCursor().hasSelection()) << "the drag selects";
    } else {
        TestCommon::ClickInWindow(w.errRichTextBox);
    }
    // QWidget::focusWidget gives the child that holds the focus within this window.
    ASSERT_EQ(w.focusWidget(), static_cast<QWidget*>(w.inTextBox));
    const int total = w.totalSymb;
    // A copy is kept because judging the last symbol replaces rndString with the next group, and
    // the size is still compared below.
    const QString played = w.rndString;
    for (const QChar c : played) {
        QTest::keyClick(w.focusWidget(), c.toLatin1());
    }
    // The count is relative because the log_drag row has already answered one group: there it goes
    // from 3 to 6, in the other rows from 0 to 3.
    EXPECT_EQ(w.totalSymb, total + played.size());
    // A random group of A, B and C may equal the one before it, so the check asks only that there
    // is one.
    EXPECT_NE(w.rndString, QString()) << "the next group plays";
}

TEST_F(Access, CountersAndCountdownAreNamedByTheirValues) {
    mainForm& w = *form;
    ASSERT_EQ(SpokenName(w.total), QString("Total 0"));
    ASSERT_EQ(SpokenName(w.errors), QString("Errors 0"));
    // Item 1 is a limit of one minute: nine ticks leave 51 seconds, and sixty end the exercise.
    w.timerComboBox->setCurrentIndex(1);
    StartWith("ABC", 2);
    Type(w.rndString);
    // The first symbol typed is wrong whatever was played, while the second may happen to match.
    // Hence at least one error, and a spoken count taken from errorsSymb rather than fixed.
    Type(w.rndString.front() == 'A' ? "BA" : "AA");
    ASSERT_GE(w.errorsSymb, 1);
    ASSERT_EQ(SpokenName(w.total), QString("Total 4"));
    ASSERT_EQ(SpokenName(w.errors), QString("Errors %1").arg(w.errorsSymb));
    for (int tick = 0; tick < 9; ++tick) {
        w.timer1_Tick();
    }
    // A screen reader meets the three labels one after another, so their names have to join into
    // one sentence.
    ASSERT_EQ(SpokenName(w.lblMin) + " " + SpokenName(w.lblT) + " " + SpokenName(w.lblSec),
              QString("0 minutes and 51 seconds left"));
}

TEST_F(Access, StartStopIsNamedByWhatItShows) {
    ASSERT_EQ(SpokenName(form->btnStartStop), QString("Start"));
    StartWith("ABC");
    ASSERT_EQ(SpokenName(form->btnStartStop), QString("Stop"));
    QTest::mouseClick(form->btnStartStop, Qt::LeftButton);
    ASSERT_EQ(SpokenName(form->btnStartStop), QString("Start"));
}

TEST_F(Access, CaptionsNameTheirBoxes) {
    mainForm& w = *form;
    const QList<std::pair<QLabel*, QWidget*>> links = {
        {w.lblWpm, w.wpmComboBox},  {w.lblHz, w.hzComboBox},       {w.lblCT, w.timerComboBox},
        {w.lblGroup, w.grComboBox}, {w.lblPause, w.pauseComboBox}, {w.label1, w.errRichTextBox},
        {w.lblTst, w.srcTextBox}};
    for (const auto& [caption, box] : links) {
        // First the buddy link, then what a screen reader gets from it: the box's own accessible
        // interface must name the caption as its label. In each relation, first is the interface
        // at the other end.
        ASSERT_EQ(caption->buddy(), box);
        const auto labels =
            QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
        ASSERT_FALSE(labels.isEmpty()) << qPrintable(caption->text());
        ASSERT_EQ(labels.front().first->object(), static_cast<QObject*>(caption));
    }
    // The terse captions get a description.
    ASSERT_EQ(w.hzComboBox->accessibleDescription(), QString("Tone pitch"));
    ASSERT_EQ(w.grComboBox->accessibleDescription(), QString("Symbols in each group"));
    ASSERT_EQ(w.pauseComboBox->accessibleDescription(), QString("Pause before each group"));
}

// A group typed for a set of one symbol in groups of three, and its verdict in the log.
struct VerdictCase {
    const char* name;
    QString set;
    QString typed;
    QString verdict;
};

// A one-symbol set makes the played group known: R in threes plays RRR, so RPR misses only the
// middle one. The verdict still reads out both groups whole, symbol by symbol.
const VerdictCase kVerdictCases[] = {
    {"Right", "K", "KKK", "K K K right."},
    {"OneWrong", "R", "RPR", "R P R wrong, was R R R."},
    {"PunctuationByName", ".", "/.=", "slash period equals wrong, was period period period."},
};

class LogVerdicts : public Window, public ::testing::WithParamInterface<VerdictCase> {};

INSTANTIATE_TEST_SUITE_P(, LogVerdicts, ::testing::ValuesIn(kVerdictCases), TestCommon::ByName());

TEST_P(LogVerdicts, AreKeptInTheLogDescription) {
    const VerdictCase& c = GetParam();
    mainForm& w = *form;
    StartWith(c.set, 3);
    Type(c.typed);
    ASSERT_EQ(w.ctrRichTextBox->accessibleDescription(), c.verdict);
    Type(w.rndString);
    // The second verdict is added after the first with a blank between them, and the first stays
    // at the front.
    ASSERT_TRUE(w.ctrRichTextBox->accessibleDescription().startsWith(c.verdict + " "));
    // A new exercise starts a new log.
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    // The click before this one stopped the exercise and this one starts the next; only then must
    // the description be empty.
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    ASSERT_EQ(w.ctrRichTextBox->accessibleDescription(), QString());
}

TEST_F(Access, NothingIsAddedWithoutAssistiveTechnology) {
    // The comparison below says something only with no assistive technology attached, so that is
    // made sure of first.
    ASSERT_FALSE(QAccessible::isActive());
    const auto before = form->findChildren<QWidget*>();
    StartWith("K", 1);
    // One right answer and one wrong one, so both verdicts are covered.
    Type("KP");
    ASSERT_EQ(form->findChildren<QWidget*>(), before);
}

// The key that starts again once the countdown has stopped an exercise.
struct StartKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// The keypad's Enter is a key code of its own in Qt, apart from Return, and carries the keypad
// modifier.
const StartKeyCase kStartKeyCases[] = {
    {"space", Qt::Key_Space, Qt::NoModifier},
    {"return", Qt::Key_Return, Qt::NoModifier},
    {"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier},
};

class TimeLimitStop : public Access, public ::testing::WithParamInterface<StartKeyCase> {};

INSTANTIATE_TEST_SUITE_P(, TimeLimitStop, ::testing::ValuesIn(kStartKeyCases),
                         TestCommon::ByName());

TEST_P(TimeLimitStop, FocusesStartSoOneKeyStartsAgain) {
    mainForm& w = *form;
    w.timerComboBox->setCurrentIndex(1);
    StartWith("K", 1);
    Type("KP");
    for (int tick = 0; tick < 60; ++tick) {
        w.timer1_Tick();
    }
    // flgSS is 1 while an exercise runs and 0 once it has stopped.
    ASSERT_EQ(w.flgSS, 0);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.btnStartStop));
    EXPECT_EQ(w.totalSymb, 2) << "the results stay on view until the next Start";
    EXPECT_EQ(w.ctrRichTextBox->toPlainText(), QString("K P "));
    QTest::keyClick(QApplication::focusWidget(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(w.flgSS, 1);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.inTextBox));
}

TEST_F(Access, UserStopFocusesStart) {
    mainForm& w = *form;
    w.timerComboBox->setCurrentIndex(1);
    StartWith("K", 1);
    QTest::keyClick(w.btnStartStop, Qt::Key_Space);
    ASSERT_EQ(w.flgSS, 0);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.btnStartStop));
}

TEST_F(Access, MoveWhileRunningReturnsToTheAnswerBox) {
    mainForm& w = *form;
    StartWith("K", 1);
    Type("P");
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    StartWith("ABC", 1);
    ASSERT_TRUE(w.btnMove->isEnabled());
    // Move is worked by the keyboard here, so it holds the focus itself when it is pressed.
    w.btnMove->setFocus();
    QTest::keyClick(w.btnMove, Qt::Key_Space);
    ASSERT_EQ(w.srcTextBox->toPlainText(), QString("K"));
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.inTextBox));
    // Had the focus gone to the Start/Stop button, this Space would end the exercise; flgSS
    // staying 1 shows that it did not.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(w.flgSS, 1);
}

TEST_F(Access, AboutLabelTakesClicksOverItsLayoutPlace) {
    mainForm& w = *form;
    // At 31 by 32 pixels the label's last point is (30, 31), so these sizes make sure that the
    // click at (29, 30) lands on it.
    ASSERT_GE(w.lblAbout->width(), 31);
    ASSERT_GE(w.lblAbout->height(), 32);
    bool opened = false;
    // Queued before the click, because it has to fire inside the modal dialog's own event loop;
    // nothing else in the test would close the dialog.
    QTimer::singleShot(0, [&opened] {
        // The cast gives null for no dialog or another kind of dialog, and opened then stays
        // false.
        if (auto* dialog = dynamic_cast<abtForm*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->accept();
        }
    });
    QTest::mouseClick(w.lblAbout, Qt::LeftButton, {}, QPoint(29, 30));
    ASSERT_TRUE(opened);
}

} // namespace
} // namespace HoldtoneTest

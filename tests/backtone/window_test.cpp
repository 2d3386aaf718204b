// SPDX-License-Identifier: GPL-3.0-or-later
// The window as built, the About dialog and keys in any order.

#include "ButtonText.h"
#include "Cases.h"
#include "Focus.h"
#include "Harness.h"
#include "Looks.h"

#include "abtForm.h"

#include <QAccessible>
#include <QListWidget>
#include <map>
#include <random>
#include <string>

namespace BacktoneTest {
namespace {

using TestCommon::PrintTo;

// Drives the main window through its own widgets and checks what the user would see against the
// fields behind it, such as flgSS, dPoint_ms, frequency and tim. The plain tests and the
// table-driven suites share the Window fixture, whose form they act on and whose recorder collects
// the sounds played. Each suite takes its rows from a table, and TestCommon::ByName names the row
// in the test's name. Most checks start from the state the first test pins down: idle, training
// mode, speed 15 and tone 700 Hz. The later tests cover stacking order, the modal dialog, a long
// run of random input and the sounds made ahead.
TEST_F(Window, StartsIdleInTrainingMode) {
    EXPECT_EQ(form->windowTitle(), "   Backtone     v3.3");
    EXPECT_EQ(form->size(), QSize(1003, 561));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form->flgSS, 0);
    EXPECT_TRUE(form->rbTest->isChecked());
    EXPECT_EQ(form->wpmComboBox->currentText(), "15");
    EXPECT_EQ(form->wpmComboBox->count(), 61);
    EXPECT_EQ(form->hzComboBox->currentText(), "700 Hz");
    EXPECT_EQ(form->hzComboBox->count(), 10);
    EXPECT_EQ(form->timerComboBox->currentText(), "   OFF");
    EXPECT_EQ(form->timerComboBox->itemText(1), "  1 min");
    EXPECT_EQ(form->timerComboBox->count(), 8);
    // The dot length in milliseconds is 1200 divided by the speed, so the starting speed of 15
    // gives 1200 / 15 = 80.
    EXPECT_DOUBLE_EQ(form->dPoint_ms, 80.0);
    EXPECT_DOUBLE_EQ(form->frequency, 700.0);
    EXPECT_EQ(form->srcTextBox->toPlainText(), form->validChar);
    EXPECT_FALSE(form->inSmb.has_value());
    for (QWidget* off :
         std::initializer_list<QWidget*>{form->inTextBox, form->btnCopy, form->btnMove}) {
        EXPECT_FALSE(off->isEnabled()) << off->accessibleName().toStdString();
    }
    // The answer log and the error list can be reached and read, not changed.
    for (QTextEdit* box :
         std::initializer_list<QTextEdit*>{form->ctrRichTextBox, form->errRichTextBox}) {
        EXPECT_TRUE(box->isEnabled()) << box->accessibleName().toStdString();
        EXPECT_TRUE(box->isReadOnly()) << box->accessibleName().toStdString();
    }
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             form->pictureBox, form->pbDin, form->lblABC_1, form->lblABC_2, form->lblPKey}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->accessibleName().toStdString();
    }
    EXPECT_EQ(form->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(form->focusWidget(), form->btnStartStop);
    EXPECT_EQ(form->btnStartStop->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    // Building the window must neither play a sound nor start the session timer; both wait for
    // Start.
    EXPECT_TRUE(recorder.plays.empty());
    EXPECT_FALSE(form->timer1->isActive());
}

TEST_F(Window, SharedControlsLookAsInTheOtherTrainer) {
    EXPECT_EQ(TestCommon::LooksOf(*form), TestCommon::kSharedLooks);
}

TEST_F(Window, EveryControlHasAnAccessibleName) {
    // findChildren goes down through every level, so the parent check below is what limits the
    // test to the direct children of the form and of panel.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Parts Qt builds inside a control (viewports, scroll bars, combo edits) carry
        // their control's name; every control of the window has its own, or, for a
        // button, is named by its text.
        if (w->parentWidget() == form.get() || w->parentWidget() == form->panel) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            // An assertion that ends the test, because the next line dereferences the interface.
            ASSERT_NE(iface, nullptr) << w->metaObject()->className();
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
        }
    }
}

TEST_F(Window, SpaceOnTheFocusedStartButtonStarts) {
    QTest::keyClick(form->btnStartStop, Qt::Key_Space);
    EXPECT_EQ(form->flgSS, 1);
    EXPECT_EQ(form->focusWidget(), form->inTextBox);
}

TEST_F(Window, SettingsAtTheirStartingItemsRunNoHandler) {
    // A marker value that no speed in the list gives. Had selecting the current item run the speed
    // handler, it would have been overwritten with 80.
    form->dPoint_ms = 1.0;
    // Item 5 is speed 15 and item 4 below is 700 Hz, both already current, so the combo boxes
    // report no change.
    form->wpmComboBox->setCurrentIndex(5);
    form->hzComboBox->setCurrentIndex(4);
    EXPECT_DOUBLE_EQ(form->dPoint_ms, 1.0);
    // The 61 speeds end at 70, so the last index, 60, must give 1200 / 70, about 17.14 ms.
    form->wpmComboBox->setCurrentIndex(60);
    EXPECT_NEAR(form->dPoint_ms, 1200.0 / 70, 1e-9);
    // Index -1 means no item is selected. The handler has to cope with it and keep the last speed.
    form->wpmComboBox->setCurrentIndex(-1);
    EXPECT_NEAR(form->dPoint_ms, 1200.0 / 70, 1e-9);
    // Time limits in seconds by item: 0 is off, item 1 is one minute, item 7 is thirty.
    const int limits[] = {0, 60, 300, 600, 900, 1200, 1500, 1800};
    // Counts down because the box starts at item 0: each step is then a real change that runs the
    // handler, including the last one back to 0. Counting up, the first step would change nothing.
    for (int i = 7; i >= 0; --i) {
        form->timerComboBox->setCurrentIndex(i);
        EXPECT_EQ(form->tim, limits[i]);
    }
}

TEST_F(Window, TypedTextIsUpperCasedAndLimited) {
    form->srcTextBox->setPlainText(QString());
    form->srcTextBox->setFocus();
    // Ten more characters than the box holds, so the last ten must be dropped.
    QTest::keyClicks(form->srcTextBox, QString(60, QChar('k')));
    EXPECT_EQ(form->srcTextBox->toPlainText(), QString(50, QChar('K')));
    form->wpmComboBox->lineEdit()->clear();
    // Three characters fit, so the text ends as "987". Neither it nor the "9" and "98" passed on
    // the way is a listed speed, and dPoint_ms stays at 80.
    QTest::keyClicks(form->wpmComboBox->lineEdit(), QStringLiteral("9876"));
    EXPECT_EQ(form->wpmComboBox->lineEdit()->text().size(), 3);
    EXPECT_DOUBLE_EQ(form->dPoint_ms, 80.0) << "typed text that names no speed sets none";
}

// One text typed into the training set box, with what the box holds before Start and after it.
struct TypedSetCase {
    const char* name;
    const char* typed; // UTF-8
    const char* shown; // UTF-8
    const char* set;   // after Start; empty: the warning
};

class TypedSet : public Window, public ::testing::WithParamInterface<TypedSetCase> {};

// "ß" and "ﬁ" have only a two-letter capital ("SS", "FI"); shown as such they would
// add symbols the user never typed.
TEST_P(TypedSet, UpperCasesOneCharacterForOne) {
    const TypedSetCase& c = GetParam();
    form->srcTextBox->setPlainText(QString());
    for (const QChar typed : QString::fromUtf8(c.typed)) {
        // The character travels as the event's text with no key code, so letters that have no Qt
        // key of their own can be typed as well. Each QChar is one UTF-16 unit, which is enough
        // for the characters in the table.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(typed));
        QApplication::sendEvent(form->srcTextBox, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(typed));
        QApplication::sendEvent(form->srcTextBox, &release);
    }
    // Checked before Start: at this point characters that cannot be trained are still shown. They
    // are dropped only when Start is pressed.
    EXPECT_EQ(form->srcTextBox->toPlainText(), QString::fromUtf8(c.shown));
    Click(form->btnStartStop);
    if (*c.set == '\0') {
        EXPECT_EQ(form->flgSS, 0);
        EXPECT_EQ(form->lblTst->text(), "No Symbols Training!!!");
    } else {
        EXPECT_EQ(form->flgSS, 1);
        EXPECT_EQ(form->srcTextBox->toPlainText(), QString::fromLatin1(c.set));
    }
}

// Start keeps the trainable symbols and sorts them: "straße" is shown as "STRAßE", loses the "ß"
// and becomes "AERST". "ékö" leaves only "K". The first two rows leave no symbol at all, so the
// session must not start.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedSet,
    ::testing::Values(TypedSetCase{"SharpS", "\u00DF", "\u00DF", ""},
                      TypedSetCase{"FiLigature", "\uFB01", "\uFB01", ""},
                      TypedSetCase{"Word", "stra\u00DFe", "STRA\u00DFE", "AERST"},
                      TypedSetCase{"Accents", "\u00E9k\u00F6", "\u00C9K\u00D6", "K"}),
    TestCommon::ByName());

// One text typed into one of the three editable combo boxes, and how the box is left.
struct ComboCase {
    const char* name;
    const char* box;
    const char* typed;
    // A value other than "tab" or "click" is handled as Return, which is sent without moving the
    // focus first.
    const char* leaveBy; // "tab", "click" or "return"
    const char* shown;   // after leaving
};

class ComboText : public Window, public ::testing::WithParamInterface<ComboCase> {};

// The box must show the value in effect: text that is no item goes back on leaving.
TEST_P(ComboText, ShowsOnlyItsItemsAfterLeaving) {
    const ComboCase& c = GetParam();
    // The keys are the box names used in the table; at() throws on a misspelt one instead of
    // testing the wrong box.
    const std::map<std::string, QComboBox*> boxes{
        {"wpm", form->wpmComboBox}, {"hz", form->hzComboBox}, {"timer", form->timerComboBox}};
    QComboBox* combo = boxes.at(c.box);
    form->activateWindow();
    // QApplication::focusWidget() reports a control only while its window is active, so the focus
    // checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    combo->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), combo);
    // The values in effect before typing, to which rejected text must leave the settings
    // unchanged.
    const double dPoint_ms = form->dPoint_ms;
    const double frequency = form->frequency;
    const int tim = form->tim;
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QString::fromLatin1(c.typed));
    // Makes sure the text arrived exactly as typed, so that a difference seen later comes from
    // leaving the box.
    ASSERT_EQ(combo->currentText(), QString::fromLatin1(c.typed));
    const std::string leaveBy = c.leaveBy;
    if (leaveBy == "tab") {
        TestCommon::Press(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), combo);
    } else if (leaveBy == "click") {
        // Moves the focus with the reason a mouse click gives, without pressing the button, so
        // Clear itself does not run.
        form->btnClear->setFocus(Qt::MouseFocusReason);
    } else {
        TestCommon::Press(Qt::Key_Return);
    }
    EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.shown));
    // The text alone could look right while the index points elsewhere; the selected item must
    // agree with it.
    EXPECT_EQ(combo->itemText(combo->currentIndex()), QString::fromLatin1(c.shown));
    // A speed counts as taken when the box still shows what was typed: "30" gives 1200 / 30 = 40
    // ms, while "99" goes back to 15 and leaves 80. The test also keeps stoi away from "abc" and
    // the empty text, on which it would throw.
    const bool speedTaken = std::string(c.box) == "wpm" && std::string(c.shown) == c.typed;
    EXPECT_DOUBLE_EQ(form->dPoint_ms, speedTaken ? 1200.0 / std::stoi(c.typed) : dPoint_ms);
    // No row types a valid tone or time, so these two must never move.
    EXPECT_DOUBLE_EQ(form->frequency, frequency);
    EXPECT_EQ(form->tim, tim);
}

// "123" and "700" pass through the listed speeds 12 and 70 while being typed. Neither may stick:
// the box returns to 15 and the dot length to 80 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboText,
    ::testing::Values(ComboCase{"Speed99Tab", "wpm", "99", "tab", "15"},
                      ComboCase{"SpeedAbcClick", "wpm", "abc", "click", "15"},
                      ComboCase{"Speed99Return", "wpm", "99", "return", "15"},
                      ComboCase{"SpeedEmptiedTab", "wpm", "", "tab", "15"},
                      ComboCase{"SpeedItem30Tab", "wpm", "30", "tab", "30"},
                      ComboCase{"SpeedItem12Return", "wpm", "12", "return", "12"},
                      ComboCase{"Speed123Return", "wpm", "123", "return", "15"},
                      ComboCase{"Speed700Tab", "wpm", "700", "tab", "15"},
                      ComboCase{"Tone99Tab", "hz", "99", "tab", "700 Hz"},
                      ComboCase{"TimeAbcClick", "timer", "abc", "click", "   OFF"}),
    TestCommon::ByName());

TEST_F(Window, PastedOrSystemKeysShowNoLowerCase) {
    StartWith(QStringLiteral("KMRQ"));
    const std::size_t plays = recorder.plays.size();
    // Alt+K is a shortcut, not an answer: it must leave no text, play nothing and not be counted.
    QTest::keyClick(form->inTextBox, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(form->inTextBox->text().isEmpty());
    EXPECT_EQ(recorder.plays.size(), plays);
    EXPECT_EQ(form->totalSymb, 0);
    // insert() changes the text without a key event, as a paste does, so capitals cannot depend on
    // key handling alone.
    form->inTextBox->insert(QStringLiteral("q"));
    EXPECT_EQ(form->inTextBox->text(), "Q");
}

// Each button at its size, which holds its caption (Start's both) in the button's font.
class ButtonSize : public Window,
                   public ::testing::WithParamInterface<TestCommon::ButtonCase<mainForm>> {};

// The size passed here is that of Start and Stop; the other buttons' sizes are fixed in
// ButtonCases.
INSTANTIATE_TEST_SUITE_P(, ButtonSize,
                         ::testing::ValuesIn(TestCommon::ButtonCases<mainForm>(QSize(75, 30))),
                         TestCommon::ByName());

TEST_P(ButtonSize, HoldsItsCaption) {
    TestCommon::ExpectSizeHoldingCaption(GetParam(), *form);
}

// A listen-mode control lies above the training-mode controls it covers: later in the
// form, higher in the stacking.
struct StackingCase {
    const char* name;
    // Functions rather than widget pointers, because the table is built before any form exists;
    // the test calls them with its own form.
    QWidget* (*above)(mainForm& w);
    QWidget* (*below)(mainForm& w);
};

// Each lambda spells out its QWidget* result: otherwise it would return the control's own type and
// not convert to the function pointer in the row.
const StackingCase kStackingCases[] = {
    {"logo_over_time_caption", [](mainForm& w) -> QWidget* { return w.pbDin; },
     [](mainForm& w) -> QWidget* { return w.lblCT; }},
    {"logo_over_time_box", [](mainForm& w) -> QWidget* { return w.pbDin; },
     [](mainForm& w) -> QWidget* { return w.timerComboBox; }},
    {"logo_over_total", [](mainForm& w) -> QWidget* { return w.pbDin; },
     [](mainForm& w) -> QWidget* { return w.lblTotal; }},
    {"illustration_over_training_set", [](mainForm& w) -> QWidget* { return w.pictureBox; },
     [](mainForm& w) -> QWidget* { return w.panel; }},
    {"digits_over_start", [](mainForm& w) -> QWidget* { return w.lblABC_2; },
     [](mainForm& w) -> QWidget* { return w.btnStartStop; }},
    {"press_key_over_space_hint", [](mainForm& w) -> QWidget* { return w.lblPKey; },
     [](mainForm& w) -> QWidget* { return w.lblRprtSound; }},
};

class Stacking : public Window, public ::testing::WithParamInterface<StackingCase> {};

INSTANTIATE_TEST_SUITE_P(, Stacking, ::testing::ValuesIn(kStackingCases), TestCommon::ByName());

TEST_P(Stacking, PutsTheLaterControlOnTop) {
    QWidget* above = GetParam().above(*form);
    QWidget* below = GetParam().below(*form);
    // Order in a children list means something only between siblings. With different parents
    // indexOf(below) would be -1 and the last check would pass for nothing.
    ASSERT_EQ(above->parentWidget(), below->parentWidget());
    const QObjectList siblings = above->parentWidget()->children();
    EXPECT_TRUE(above->geometry().intersects(below->geometry()));
    // Qt draws siblings in the order of this list, the last on top.
    EXPECT_GT(siblings.indexOf(above), siblings.indexOf(below));
}

TEST_F(Window, AboutOpensModallyAndOkClosesIt) {
    // The second round shows that the dialog can be opened again after it was closed.
    for (int round = 0; round < 2; ++round) {
        bool seen = false;
        // Queued before the click because the click does not return while the modal dialog is
        // open. The dialog's own event loop runs this function, and the captured locals are still
        // alive then.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            auto* dialog = dynamic_cast<abtForm*>(about);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->lbAbout->item(0)->text(), "Backtone v3.3.76");
            EXPECT_EQ(dialog->lbAbout->count(), 7);
            EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(0, 0, 255));
            for (QWidget* w : dialog->findChildren<QWidget*>()) {
                if (w->parentWidget() == dialog || w->parentWidget() == dialog->panel1) {
                    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
                }
            }
            // A failed ASSERT above leaves only the lambda, not the test, so this flag tells the
            // test that the checks were reached and passed through.
            seen = true;
            QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
        });
        // The middle of the "?" label's layout place, 963, 6, 25 x 29.
        QTest::mouseClick(form->lblAbout, Qt::LeftButton, Qt::NoModifier,
                          form->lblAbout->mapFrom(form.get(), QPoint(975, 20)));
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Random keys and clicks in any order, in both modes: nothing may crash or hang.
TEST_F(Window, AnyKeysAndClicksInAnyOrder) {
    // A fixed seed with plain remainders repeats the same sequence on each run, so a failure can
    // be reproduced.
    std::mt19937 pick(7);
    const QString keys =
        QStringLiteral(" -abcxyz019.,/=*?\t\r\b\x1b") + QString::fromUtf8("\xd0\xb6\xc3\xa9");
    for (int step = 0; step < 3000; ++step) {
        // Values 0 to 7 pick a special action and the other 32 of 40 type a key. An action whose
        // condition fails, such as Move while its button is disabled, also falls through to
        // typing.
        const int action = static_cast<int>(pick() % 40);
        if (action == 0) {
            Click(form->btnStartStop);
        } else if (action == 1) {
            Click(form->btnClear);
        } else if (action == 2 && form->btnMove->isEnabled()) {
            Click(form->btnMove);
        } else if (action == 3 && form->btnCopy->isEnabled()) {
            Click(form->btnCopy);
        } else if (action == 4) {
            // Calls the handlers directly, so ticks come at arbitrary moments, even with no
            // session running, and no real time is spent waiting.
            form->timer1_Tick();
            form->timer2_Tick();
        } else if (action == 5) {
            form->timerComboBox->setCurrentIndex(static_cast<int>(pick() % 8));
        } else if (action == 6) {
            form->wpmComboBox->setCurrentIndex(static_cast<int>(pick() % 61));
        } else if (action == 7 && step > 2000) {
            // Only after step 2000, since nothing in this loop selects training mode again: the
            // first two thirds of the run stay in training mode.
            QTest::mouseClick(form->rbListen, Qt::LeftButton);
        } else if (form->inTextBox->isEnabled()) {
            Type(keys.at(static_cast<int>(pick() % keys.size())));
        }
        // The draw comes last in the condition, so a number is used up only when the window is
        // idle in training mode.
        if (form->flgSS == 0 && !form->rbListen->isChecked() && pick() % 5 == 0) {
            Click(form->btnDefault);
        }
    }
    // Whatever the order of events, the answer box holds at most one character and the errors
    // never exceed the symbols counted.
    EXPECT_LE(form->inTextBox->text().size(), 1);
    EXPECT_EQ(form->totalSymb >= form->errorsSymb, true);
}

// Every symbol's sound is made ahead once, and then the idle timer stops rather than
// spin; a new speed or pitch makes them again.
TEST_F(Window, SoundsMadeAheadThenTheTimerStops) {
    // Ticks by hand until the timer stops itself. The limit allows one tick per symbol plus one to
    // find nothing left, so a timer that never stops gives false instead of an endless loop.
    const auto madeUntilStopped = [this] {
        int ticks = 0;
        while (form->aheadTimer->isActive() && ticks <= form->validChar.size()) {
            form->aheadTimer_Tick();
            ++ticks;
        }
        return !form->aheadTimer->isActive();
    };
    EXPECT_TRUE(madeUntilStopped());
    // One item further is always a real change here, from item 5 to 6 and, for the tone below,
    // from 4 to 5, so the handlers run and start the timer again.
    form->wpmComboBox->setCurrentIndex(form->wpmComboBox->currentIndex() + 1);
    EXPECT_TRUE(form->aheadTimer->isActive()) << "a new speed";
    EXPECT_TRUE(madeUntilStopped());
    form->hzComboBox->setCurrentIndex(form->hzComboBox->currentIndex() + 1);
    EXPECT_TRUE(form->aheadTimer->isActive()) << "a new pitch";
    EXPECT_TRUE(madeUntilStopped());
}

} // namespace
} // namespace BacktoneTest

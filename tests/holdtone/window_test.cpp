// SPDX-License-Identifier: GPL-3.0-or-later
// The window as built: starting state, item lists, focus, accessible names, the About dialog.

#include "ButtonText.h"
#include "Cases.h"
#include "Focus.h"
#include "Looks.h"
#include "Window.h"
#include "abtForm.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>
#include <ostream>

namespace HoldtoneTest {
namespace {

using TestCommon::PrintTo;

// A key as the keyboard delivers it: to the open pop-up list (suggestions, drop-down)
// if there is one, which passes it on, else to the focused control.
void Press(Qt::Key key, char text = 0) {
    QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : QApplication::focusWidget();
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_TRUE(target);
    // A given character wins over the key, so callers that type text pass Key_unknown.
    if (text) {
        QTest::keyClick(target, text);
    } else {
        QTest::keyClick(target, key);
    }
}

// Returns the texts exactly as stored, with their leading blanks, in list order.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

// What the test saw of one About dialog while it was open.
struct AboutSeen {
    // All flags start false, so a dialog that never opened fails the test at its first check.
    bool opened = false;
    bool modal = false;
    bool centred = false;
    bool okFocused = false;
    bool stayedOpenOnEscape = false;
    QStringList lines;
};

// Waits for the About dialog, inspects it, then closes it the given way.
void InspectAboutThenClose(AboutSeen& seen, const QString& closeBy) {
    // The modal dialog blocks the click that opens it, so this must be called before that click.
    // The timer then fires inside the dialog's own event loop. seen is held by reference and has
    // to live until the dialog is closed; closeBy is copied because the caller's string may be
    // gone by then.
    QTimer::singleShot(0, [&seen, closeBy] {
        // The cast gives null both when nothing modal is open and when the modal widget is of
        // another class.
        auto* dialog = dynamic_cast<abtForm*>(QApplication::activeModalWidget());
        if (!dialog) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* stray = dynamic_cast<QDialog*>(top); stray && stray->isVisible()) {
                    stray->done(QDialog::Rejected); // never leave the test waiting
                }
            }
            // seen.opened is still false here, which is how the caller learns of it.
            return;
        }
        seen.opened = true;
        seen.modal = dialog->isModal() && dialog->windowModality() != Qt::NonModal;
        const QPoint screenCentre = dialog->screen()->availableGeometry().center();
        // Up to two pixels of difference are allowed, as halving odd sizes rounds the centre.
        seen.centred = (dialog->geometry().center() - screenCentre).manhattanLength() <= 2;
        seen.okFocused = dialog->focusWidget() == dialog->btnOk;
        for (int i = 0; i < dialog->lbAbout->count(); ++i) {
            seen.lines << dialog->lbAbout->item(i)->text();
        }
        // QDialog closes on Escape by default. The key is sent to the dialog and to its button,
        // since a key the button does not use is passed on to its parent.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::keyClick(dialog->btnOk, Qt::Key_Escape);
        seen.stayedOpenOnEscape = dialog->isVisible();
        if (closeBy == "click") {
            QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
        } else if (closeBy == "enter") {
            QTest::keyClick(dialog->btnOk, Qt::Key_Return);
        } else {
            // Any word other than "click" and "enter" ends up here, so "space" needs no test of
            // its own.
            QTest::keyClick(dialog->btnOk, Qt::Key_Space);
        }
        if (dialog->isVisible()) {
            // Ends the dialog's event loop, without which the click that opened it would never
            // return.
            dialog->done(QDialog::Rejected);
        }
    });
}

TEST_F(Window, WindowProperties) {
    mainForm& w = *form;
    ASSERT_EQ(w.windowTitle(), QString("Holdtone    v3.5"));
    ASSERT_EQ(w.size(), QSize(1003, 561));
    // Minimum and maximum equal to the size mean that the window cannot be resized.
    ASSERT_EQ(w.minimumSize(), QSize(1003, 561));
    ASSERT_EQ(w.maximumSize(), QSize(1003, 561));
    ASSERT_TRUE(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    ASSERT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    ASSERT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    ASSERT_EQ(w.palette().color(QPalette::Window), QColor(160, 160, 160));
    ASSERT_TRUE(!w.windowIcon().isNull());
}

TEST_F(Window, StartingState) {
    mainForm& w = *form;
    // The element type is given because a line edit and buttons have no common pointer type to
    // deduce.
    for (QWidget* off : std::initializer_list<QWidget*>{w.inTextBox, w.btnCopy, w.btnMove}) {
        ASSERT_TRUE(!off->isEnabled()) << qPrintable(off->accessibleName());
    }
    // The answer log and the error list can be reached and read, not changed.
    for (QTextEdit* box : std::initializer_list<QTextEdit*>{w.ctrRichTextBox, w.errRichTextBox}) {
        ASSERT_TRUE(box->isEnabled());
        ASSERT_TRUE(box->isReadOnly());
    }
    ASSERT_TRUE(w.btnStartStop->isEnabled());
    // The label has its text from the beginning but is not shown yet.
    ASSERT_TRUE(!w.lblSpase->isVisible());
    ASSERT_EQ(w.lblSpase->text(), QString("Space - Repeat sound"));
    ASSERT_TRUE(w.cbCheckBox->isChecked());
    ASSERT_TRUE(!w.timer1->isActive());
    ASSERT_TRUE(!w.timer2->isActive());
    ASSERT_EQ(w.total->text(), QString("0"));
    ASSERT_EQ(w.errors->text(), QString("0"));
    // Minutes, separator and seconds are three labels, joined here to check the whole display.
    ASSERT_EQ(w.lblMin->text() + w.lblT->text() + w.lblSec->text(), QString("00:00"));
    ASSERT_EQ(w.lblTst->text(), QString("   Symbols Training"));
    ASSERT_EQ(w.srcTextBox->toPlainText(), w.validChar);
    ASSERT_EQ(w.btnStartStop->text(), QString("Start"));
    ASSERT_EQ(w.btnStartStop->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    ASSERT_EQ(w.btnCopy->text(), QString("↓ Copy ↓"));
    ASSERT_EQ(w.btnMove->text(), QString("↓ Move ↓"));
    ASSERT_EQ(w.frequency, 700.0);
    // 1200 / 20 gives 60 ms, the dot at the preselected 20 wpm.
    ASSERT_EQ(w.dPoint_ms, 60.0);
    ASSERT_EQ(w.rnd, 0);
    ASSERT_EQ(w.pause, 0);
    ASSERT_EQ(w.tim, 0);
    // Building the window must not touch the sound output.
    ASSERT_TRUE(recorder.events.isEmpty());
}

TEST_F(Window, ItemListsAndSelections) {
    mainForm& w = *form;
    ASSERT_EQ(Items(w.grComboBox),
              QStringList({"Random", " 1 symb", " 2 symb", " 3 symb", " 4 symb", " 5 symb"}));
    // No group item is selected at first. The box shows " Random" with a leading blank, which is
    // not the text of item 0, "Random". With the index at -1, picking item 0 is a real change and
    // runs its handler.
    ASSERT_EQ(w.grComboBox->currentIndex(), -1);
    ASSERT_EQ(w.grComboBox->currentText(), QString(" Random"));

    const QStringList speeds = Items(w.wpmComboBox);
    // 10 to 250 in steps of one makes 241 items, so the speed is the index plus 10 and index 10 is
    // 20 wpm.
    ASSERT_EQ(speeds.size(), 241);
    ASSERT_EQ(speeds.first(), QString("10"));
    ASSERT_EQ(speeds.last(), QString("250"));
    ASSERT_EQ(w.wpmComboBox->currentIndex(), 10);
    ASSERT_EQ(w.wpmComboBox->currentText(), QString("20"));

    ASSERT_EQ(Items(w.hzComboBox), QStringList({"500 Hz", "550 Hz", "600 Hz", "650 Hz", "700 Hz",
                                                "750 Hz", "800 Hz", "850 Hz", "900 Hz", "950 Hz"}));
    ASSERT_EQ(w.hzComboBox->currentIndex(), 4);

    // The padding blanks are part of the item texts, and code that looks up an item by its text
    // must include them.
    ASSERT_EQ(Items(w.timerComboBox), QStringList({"   OFF", "  1 min", "  5 min", "10 min",
                                                   "15 min", "20 min", "25 min", "30 min"}));
    ASSERT_EQ(w.timerComboBox->currentText(), QString("   OFF"));

    const QStringList pauses = Items(w.pauseComboBox);
    // 0.0 to 1.0 in steps of 0.1 is eleven items, so the index is the pause in tenths of a second.
    ASSERT_EQ(pauses.size(), 11);
    ASSERT_EQ(pauses.first(), QString("0.0 sec"));
    ASSERT_EQ(pauses[7], QString("0.7 sec"));
    ASSERT_EQ(pauses.last(), QString("1.0 sec"));
    ASSERT_EQ(w.pauseComboBox->currentIndex(), 0);
    for (QComboBox* combo :
         {w.grComboBox, w.wpmComboBox, w.hzComboBox, w.timerComboBox, w.pauseComboBox}) {
        ASSERT_TRUE(combo->isEditable());
    }
}

TEST_F(Window, EveryControlHasAnAccessibleName) {
    mainForm& w = *form;
    const QList<QWidget*> controls = {
        w.ctrRichTextBox, w.grComboBox,     w.wpmComboBox,   w.hzComboBox,   w.srcTextBox,
        w.inTextBox,      w.errRichTextBox, w.btnCopy,       w.btnStartStop, w.lblWpm,
        w.label1,         w.lblTotal,       w.total,         w.lblErrors,    w.errors,
        w.lblAbout,       w.lblMin,         w.lblT,          w.lblSec,       w.timerComboBox,
        w.lblCT,          w.lblHz,          w.btnMove,       w.btnDefault,   w.lblTst,
        w.lblGroup,       w.btnClear,       w.pauseComboBox, w.lblPause,     w.lblSpase,
        w.cbCheckBox};
    for (QWidget* control : controls) {
        ASSERT_TRUE(control);
        // A button without a name of its own is named by its text.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        // A name of blanks only counts as missing, hence the trimming.
        ASSERT_TRUE(iface && !iface->text(QAccessible::Name).trimmed().isEmpty())
            << qPrintable(control->metaObject()->className());
        // Every control sits directly on the window, with no container in between. The cast gives
        // both sides the same pointer type for the comparison.
        ASSERT_EQ(control->parentWidget(), static_cast<QWidget*>(&w));
    }
}

TEST_F(Window, DisabledBoxesKeepTheirColours) {
    mainForm& w = *form;
    // The Disabled group is asked for by name, so the colour is checked although the box is
    // enabled at the start.
    ASSERT_EQ(w.ctrRichTextBox->palette().color(QPalette::Disabled, QPalette::Text),
              QColor(0, 0, 1));
    ASSERT_EQ(w.errRichTextBox->palette().color(QPalette::Disabled, QPalette::Text),
              QColor(0, 128, 0));
    // The background must be the same in both groups, so disabling the box does not tint it.
    ASSERT_EQ(w.ctrRichTextBox->palette().color(QPalette::Disabled, QPalette::Base),
              w.ctrRichTextBox->palette().color(QPalette::Active, QPalette::Base));
}

// While an exercise runs, the settings it locks all look disabled: greyed text, the speed
// box's as well as the others'.
TEST_F(Window, LockedSettingsShowGreyedText) {
    mainForm& w = *form;
    StartWith("E");
    ASSERT_EQ(w.flgSS, 1);
    // The expected grey is taken from the application's palette and not written as a number, so
    // the test holds under any style.
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    for (QComboBox* box : {w.wpmComboBox, w.grComboBox, w.pauseComboBox}) {
        ASSERT_FALSE(box->isEnabled()) << box->accessibleName().toStdString();
        // An editable combo box draws its text through its line edit, so it is that palette that
        // has to be grey.
        EXPECT_EQ(box->lineEdit()->palette().color(QPalette::Disabled, QPalette::Text), grey)
            << box->accessibleName().toStdString();
    }
}

TEST_F(Window, SharedControlsLookAsInTheOtherTrainer) {
    // The expected looks are kept in kSharedLooks; a deliberate change to one of these controls
    // has to be made there as well.
    EXPECT_EQ(TestCommon::LooksOf(*form), TestCommon::kSharedLooks);
}

TEST_F(Window, SpaceClicksStartAtOnce) {
    mainForm& w = *form;
    w.activateWindow();
    // focusWidget() of the application is null until the window is active, so the wait must come
    // before the focus checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Start has the focus when the window opens, so a single press of the space bar is enough.
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.btnStartStop));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(w.flgSS, 1);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.inTextBox));
    // Sent to the button by name, because Start has just moved the focus to the answer box.
    QTest::keyClick(w.btnStartStop, Qt::Key_Return); // Enter clicks the focused button too
    ASSERT_EQ(w.flgSS, 0);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.btnStartStop));
}

TEST_F(Window, PickingRandomRunsHandler) {
    mainForm& w = *form;
    // Any value but 0 would do: it shows that the handler ran and did not just find the fields at
    // 0.
    w.rnd = w.grSymb = w.nSymb = 4;
    w.grComboBox->setCurrentIndex(0);
    ASSERT_EQ(w.rnd, 0);
    ASSERT_EQ(w.grSymb, 0);
    ASSERT_EQ(w.nSymb, 0);
}

struct ComboCase {
    const char* name;
    QString box;
    QString typed;
    QString leaveBy; // "tab", "click", "return" or "enter" (keypad)
    QString shown;   // after leaving
};

// When the typed text is an item, shown repeats it; otherwise shown is what the box held before.
// "4" begins several speeds, but is none itself, so the box goes back to 20. 999 and 700 are
// numbers beyond the last item, 250, and go back too.
const ComboCase kComboCases[] = {
    {"speed_999_tab", "wpm", "999", "tab", "20"},
    {"speed_abc_click", "wpm", "abc", "click", "20"},
    {"speed_999_return", "wpm", "999", "return", "20"},
    {"speed_700_tab", "wpm", "700", "tab", "20"},
    {"speed_item_123_return", "wpm", "123", "return", "123"},
    {"speed_emptied_tab", "wpm", "", "tab", "20"},
    {"speed_item_30_tab", "wpm", "30", "tab", "30"},
    {"speed_item_99_suggestions_open_return", "wpm", "99", "return", "99"},
    {"speed_item_45_return", "wpm", "45", "return", "45"},
    {"speed_item_45_keypad_enter", "wpm", "45", "enter", "45"},
    {"speed_4_return", "wpm", "4", "return", "20"},
    {"tone_item_return", "hz", "550 Hz", "return", "550 Hz"},
    {"time_item_return", "timer", "10 min", "return", "10 min"},
    {"pause_item_keypad_enter", "pause", "0.3 sec", "enter", "0.3 sec"},
    {"tone_99_tab", "hz", "99", "tab", "700 Hz"},
    {"time_abc_click", "timer", "abc", "click", "   OFF"},
    {"pause_9_sec_tab", "pause", "9 sec", "tab", "0.0 sec"},
    {"group_abc_none_selected", "group", "abc", "tab", " Random"},
    {"group_item_selected", "group", " 3 symb", "tab", " 3 symb"},
};

class ComboText : public Window, public ::testing::WithParamInterface<ComboCase> {};

INSTANTIATE_TEST_SUITE_P(, ComboText, ::testing::ValuesIn(kComboCases), TestCommon::ByName());

// The box must show the value in effect: text that is no item goes back on leaving.
TEST_P(ComboText, ShowsOnlyItsSelectionAfterLeaving) {
    const ComboCase& c = GetParam();
    mainForm& w = *form;
    const QMap<QString, QComboBox*> boxes{{"wpm", w.wpmComboBox},
                                          {"hz", w.hzComboBox},
                                          {"timer", w.timerComboBox},
                                          {"pause", w.pauseComboBox},
                                          {"group", w.grComboBox}};
    // An unknown name would give a null pointer here, so a new case must use one of the five keys
    // above.
    QComboBox* combo = boxes.value(c.box);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    combo->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(combo));
    // Kept to check later that rejected text left the setting alone.
    const double dPoint_ms = w.dPoint_ms;
    const double frequency = w.frequency;
    combo->lineEdit()->selectAll();
    Press(Qt::Key_Backspace);
    // Typed one character at a time through Press, as the first may open the suggestions, and the
    // next then has to go to that list.
    for (const QChar ch : c.typed) {
        Press(Qt::Key_unknown, ch.toLatin1());
    }
    // Nothing may be completed or put back while the user is still typing; that is for leaving the
    // box.
    ASSERT_EQ(combo->currentText(), c.typed);
    if (c.leaveBy == "tab") {
        Press(Qt::Key_Tab);
        // Makes sure that Tab really left the box and was not used up by an open list.
        ASSERT_NE(QApplication::focusWidget(), static_cast<QWidget*>(combo));
    } else if (c.leaveBy == "click") {
        if (QWidget* list = QApplication::activePopupWidget()) {
            list->close(); // a click outside a pop-up list only closes it
        }
        // Only the focus is moved, as a click would do; pressing Default itself would also refill
        // the training set.
        w.btnDefault->setFocus(Qt::MouseFocusReason);
    } else {
        Press(c.leaveBy == "enter" ? Qt::Key_Enter : Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(combo->currentText(), c.shown);
    // What the box shows is the selection, and the selection is what is in effect.
    const int selected = combo->currentIndex();
    // The group box may still have no selection, and then there is no item text to compare.
    if (selected >= 0) {
        EXPECT_EQ(combo->itemText(selected), c.shown);
    }
    if (c.box == "wpm") {
        // An accepted speed gives 1200 / wpm, for example 1200 / 30 = 40 ms; a rejected one must
        // leave the old dot length.
        EXPECT_EQ(w.dPoint_ms, c.shown == c.typed ? 1200.0 / c.typed.toInt() : dPoint_ms);
    } else if (c.box == "hz") {
        // "550 Hz" is the only tone item among the cases, so its value is written out; another
        // tone item would need its own.
        EXPECT_EQ(w.frequency, c.shown == c.typed ? 550.0 : frequency);
    } else if (c.box == "group") {
        // The item index is the group size, 3 for " 3 symb"; with nothing selected the mode stays
        // random, which is 0.
        EXPECT_EQ(w.rnd, selected < 0 ? 0 : selected);
    }
}

// One click on Start while the speed box's suggestions are open starts the exercise,
// and the box shows the speed in effect again.
TEST_F(Window, OneClickOnStartWithSuggestionsOpenStarts) {
    mainForm& w = *form;
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.wpmComboBox->setFocus(Qt::TabFocusReason);
    w.wpmComboBox->lineEdit()->selectAll();
    // 4 starts several speeds, so suggestions open, but it is no item, so the box has to return to
    // 20.
    Press(Qt::Key_unknown, '4');
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the suggestions should be open";
    // QTest::mouseClick on the button would hand it the event directly, past the open list, and
    // would not show whether one click is enough.
    TestCommon::ClickInWindow(w.btnStartStop);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(w.flgSS, 1);
    EXPECT_EQ(w.focusWidget(), static_cast<QWidget*>(w.inTextBox));
    EXPECT_EQ(w.wpmComboBox->currentText(), QString("20"));
    // The dot of 20 wpm: the half-typed 4 never became the speed.
    EXPECT_EQ(w.dPoint_ms, 60.0);
}

// Each button at its size, which holds its caption (Start's both) in the button's font.
class ButtonSize : public Window,
                   public ::testing::WithParamInterface<TestCommon::ButtonCase<mainForm>> {};

INSTANTIATE_TEST_SUITE_P(, ButtonSize,
                         ::testing::ValuesIn(TestCommon::ButtonCases<mainForm>(QSize(75, 34))),
                         TestCommon::ByName());

TEST_P(ButtonSize, HoldsItsCaption) {
    TestCommon::ExpectSizeHoldingCaption(GetParam(), *form);
}

struct AboutDialogIsModalAndClosesOnOkCase {
    const char* name;
    QString closeBy;
};

// The closing words are those InspectAboutThenClose tells apart.
const AboutDialogIsModalAndClosesOnOkCase kAboutDialogIsModalAndClosesOnOkCases[] = {
    {"Ok_clicked", "click"},
    {"Enter_on_Ok", "enter"},
    {"space_on_Ok", "space"},
};

class AboutDialogIsModalAndClosesOnOk
    : public Window,
      public ::testing::WithParamInterface<AboutDialogIsModalAndClosesOnOkCase> {};

INSTANTIATE_TEST_SUITE_P(, AboutDialogIsModalAndClosesOnOk,
                         ::testing::ValuesIn(kAboutDialogIsModalAndClosesOnOkCases),
                         TestCommon::ByName());

TEST_P(AboutDialogIsModalAndClosesOnOk, Holds) {
    const QString closeBy = GetParam().closeBy;
    mainForm& w = *form;
    // The second round shows that the dialog opens again after it has been closed, in the same
    // state as the first time.
    for (int time = 0; time < 2; ++time) {
        // Fresh in each round, so results of the first dialog cannot pass for those of the second.
        AboutSeen seen;
        // Queued before the click below, which returns only when the dialog has closed; seen is
        // filled in by then.
        InspectAboutThenClose(seen, closeBy);
        // Near the far corner of the "?" label's layout place, 959, 6, 31 x 32: clickable
        // though the "?" itself is narrower.
        QTest::mouseClick(w.lblAbout, Qt::LeftButton, Qt::NoModifier,
                          w.lblAbout->mapFrom(&w, QPoint(986, 34)));
        ASSERT_TRUE(seen.opened);
        ASSERT_TRUE(seen.modal);
        ASSERT_TRUE(seen.centred);
        ASSERT_TRUE(seen.okFocused);
        ASSERT_TRUE(seen.stayedOpenOnEscape);
        // Compared in full, empty lines included, so a new version number has to be entered here
        // too.
        ASSERT_EQ(seen.lines,
                  QStringList({"Holdtone v3.5.39", "", "Holdtone and Backtone developers.", "",
                               "e-mail:  trainers@example.org", "", "January  2018"}));
        ASSERT_TRUE(w.findChildren<QDialog*>().isEmpty()); // released once closed
    }
}

} // namespace
} // namespace HoldtoneTest

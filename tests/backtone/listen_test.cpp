// SPDX-License-Identifier: GPL-3.0-or-later
// Listen mode: the switch into it, the keys played and shown, and the restart out of it.

#include "Harness.h"

#include "Fonts.h"
#include "Morse.h"
#include "Palette.h"
#include "Program.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace BacktoneTest {
namespace {

// Switches the window to listen mode through rbListen and checks what the keyboard then does: a
// key from the symbol set is played with the current speed and tone, then added to ctrRichTextBox,
// and is not judged or counted as an answer. smbLsn counts the keys shown and decides when the
// display is emptied. Going back through rbTest asks for a restart of the program, which most
// tests see only as a number in restarts.
TEST_F(Window, EnteringListenModeChangesTheLook) {
    ClickRadio(form->rbListen);
    EXPECT_TRUE(form->rbListen->isChecked());
    EXPECT_FALSE(form->rbTest->isChecked());
    EXPECT_EQ(restarts, 0);
    // The list type is spelled out because the elements point to different widget classes, from
    // which no element type could be deduced.
    for (QWidget* shown : std::initializer_list<QWidget*>{
             form->pbDin, form->lblPKey, form->lblABC_1, form->lblABC_2, form->pictureBox,
             form->wpmComboBox, form->hzComboBox, form->lblWpm, form->lblHz, form->rbTest,
             form->rbListen, form->lblTest, form->lblListen, form->lblMode, form->ctrRichTextBox,
             form->inTextBox}) {
        EXPECT_TRUE(shown->isVisible()) << shown->accessibleName().toStdString();
    }
    // The pictures are loaded when listen mode first shows them.
    EXPECT_FALSE(form->pictureBox->pixmap().isNull());
    EXPECT_FALSE(form->pbDin->pixmap().isNull());
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             form->lblAbout, form->panel, form->btnStartStop, form->lblRprtSound, form->lblTotal,
             form->total, form->lblErrors, form->errors, form->lblMin, form->lblT, form->lblSec,
             form->lblCT, form->timerComboBox}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->accessibleName().toStdString();
    }
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0, 0, 192));
    EXPECT_EQ(form->palette().color(QPalette::WindowText), Shell::ButtonFace);
    // Captions without a colour of their own follow the window; the white ones keep theirs.
    for (QLabel* caption :
         {form->lblWpm, form->lblHz, form->lblMode, form->lblTest, form->lblListen}) {
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), Shell::ButtonFace);
        EXPECT_EQ(caption->palette().color(QPalette::Window), QColor(0, 0, 192));
    }
    EXPECT_EQ(form->lblABC_1->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(form->lblPKey->palette().color(QPalette::WindowText), QColor(255, 255, 255));

    const QFont display = form->ctrRichTextBox->font();
    EXPECT_TRUE(display.bold());
    EXPECT_DOUBLE_EQ(display.pointSizeF(), 48.2);
    EXPECT_EQ(display.families(), Shell::MakeFont(Shell::Face::Mono, 48.2, true).families());
    // Qt paints a disabled widget from the Disabled group, so the green has to be set there to
    // show on a disabled box.
    EXPECT_EQ(form->ctrRichTextBox->palette().color(QPalette::Disabled, QPalette::Text),
              QColor(0, 128, 0));
    EXPECT_TRUE(form->inTextBox->isEnabled());
    EXPECT_EQ(form->focusWidget(), form->inTextBox);
    EXPECT_TRUE(recorder.plays.empty());
}

TEST_F(Window, EveryKeyOfTheSymbolSetPlays) {
    // The training set is only E, so the keys below show that listen mode does not limit itself to
    // that set.
    form->srcTextBox->setPlainText(QStringLiteral("E"));
    ClickRadio(form->rbListen);
    form->hzComboBox->setCurrentIndex(0); // 500 Hz
    const QString keys = QStringLiteral("k5/q.,=z");
    for (const QChar key : keys) {
        const std::size_t before = recorder.plays.size();
        Type(key);
        // The window plays and shows k as K, so the expected symbol is raised first.
        const char symbol = key.toUpper().toLatin1();
        ASSERT_EQ(recorder.plays.size(), before + 1);
        // 80.0 is the dot length in milliseconds at the speed the window starts with: 1200 / 15
        // words a minute = 80.
        EXPECT_EQ(recorder.plays.back(), Synthesised(symbol, 80.0, 500.0)) << symbol;
        EXPECT_EQ(form->inTextBox->text(), QString(QChar(symbol)));
        // rndChar follows the key pressed here, although nothing is drawn at random.
        EXPECT_EQ(form->rndChar, symbol);
    }
    EXPECT_EQ(form->ctrRichTextBox->toPlainText(), "K 5 / Q . , = Z ");
    for (const Shown& shown : ReadBack(form->ctrRichTextBox)) {
        EXPECT_EQ(shown.colour, QColor(0, 128, 0));
    }
    EXPECT_EQ(form->totalSymb, 0);
    EXPECT_EQ(form->errorsSymb, 0);
}

// K puts known content in the display first; the keys after it must leave the sounds, smbLsn and
// the display as they are.
TEST_F(Window, KeysOutsideTheSetPlayNothing) {
    ClickRadio(form->rbListen);
    Type(QChar('K'));
    const int shownBefore = form->smbLsn;
    const std::size_t before = recorder.plays.size();
    Type(QChar(' '), Qt::Key_Space);
    // The space is written into the answer box although it plays nothing and is not counted.
    EXPECT_EQ(form->inTextBox->text(), " ");
    Type(QChar('-'));
    Type(QString::fromUtf8("\xd0\xb6"));
    QTest::keyClick(form->inTextBox, Qt::Key_Return);
    QTest::keyClick(form->inTextBox, Qt::Key_Escape);
    EXPECT_EQ(recorder.plays.size(), before);
    EXPECT_EQ(form->smbLsn, shownBefore);
    EXPECT_EQ(form->ctrRichTextBox->toPlainText(), "K ");
    // The blank is still the one from the space key, so none of the later keys rewrote the box.
    EXPECT_EQ(form->inTextBox->text(), " ");
}

// Gives the text the display should hold after these keys, each followed by a blank: ABC becomes
// "A B C ". Keys must be upper case already, as nothing raises them here. After this point the
// plain name Shown means this function, not the type used with ReadBack above.
QString Shown(const QString& keys) {
    QString text;
    for (const QChar key : keys) {
        text += key;
        text += QChar(' ');
    }
    return text;
}

// A key that finds smbLsn at 17 empties the display before it is shown itself. The count starts at
// 0, so 17 keys fit the first time.
TEST_F(Window, EighteenthKeyClearsTheDisplay) {
    ClickRadio(form->rbListen);
    const QString first17 = QStringLiteral("ABCDEFGHIJKLMNOPQ");
    Type(first17);
    EXPECT_EQ(form->ctrRichTextBox->toPlainText(), Shown(first17));
    Type(QChar('R'));
    EXPECT_EQ(form->ctrRichTextBox->toPlainText(), "R ");
    // From now on each fill holds 18, the clearing key first.
    const QString next17 = QStringLiteral("STUVWXYZ012345678");
    // The clearing key sets the count back to 0 without counting itself, so R and these 17 keys
    // stand together before 9 clears them.
    Type(next17);
    EXPECT_EQ(form->ctrRichTextBox->toPlainText(), "R " + Shown(next17));
    Type(QChar('9'));
    EXPECT_EQ(form->ctrRichTextBox->toPlainText(), "9 ");
}

// Clicking rbListen while it is already checked empties the box but not smbLsn. The count goes on
// from 5, and 5 + 12 = 17 is reached with only twelve keys on show.
TEST_F(Window, SecondListenClickEmptiesTheDisplayButKeepsTheCount) {
    ClickRadio(form->rbListen);
    Type(QStringLiteral("ABCDE"));
    ClickRadio(form->rbListen);
    EXPECT_TRUE(form->ctrRichTextBox->toPlainText().isEmpty());
    EXPECT_EQ(form->smbLsn, 5);
    EXPECT_EQ(restarts, 0);
    Type(QStringLiteral("FGHIJKLMNOPQ")); // 12 keys
    EXPECT_EQ(form->ctrRichTextBox->toPlainText(), Shown(QStringLiteral("FGHIJKLMNOPQ")));
    Type(QChar('R')); // the 13th finds the count at 17
    EXPECT_EQ(form->ctrRichTextBox->toPlainText(), "R ");
}

TEST_F(Window, SettingsInListenModeApplyToTheNextKey) {
    ClickRadio(form->rbListen);
    Type(QChar('K'));
    form->wpmComboBox->setCurrentIndex(15); // 25 wpm
    // Picking a speed has to hand the focus back to the answer box, or the next key press would go
    // to the list.
    EXPECT_EQ(form->focusWidget(), form->inTextBox);
    Type(QChar('K'));
    // The dot now lasts 1200 / 25 = 48 ms, while the tone is still 700 Hz.
    EXPECT_EQ(recorder.plays.back(), Synthesised('K', 1200.0 / 25, 700.0));
}

TEST_F(Window, ListenModeAbandonsARunningExercise) {
    form->timerComboBox->setCurrentIndex(1);
    StartWith(QStringLiteral("KMRQ"));
    form->timer1_Tick();
    form->timer1_Tick();
    const std::size_t plays = recorder.plays.size();
    const int stops = recorder.stops;
    ClickRadio(form->rbListen);
    // Unlike a click on Start/Stop, the switch leaves flgSS at 1 and only halts the timers. In
    // listen mode flgSS alone therefore does not tell whether a key will be judged.
    EXPECT_EQ(form->flgSS, 1);
    EXPECT_FALSE(form->timer1->isActive());
    EXPECT_FALSE(form->timer2->isActive());
    // Two ticks took 60 to 58, and the switch leaves the rest as it stands.
    EXPECT_EQ(form->second, 58);
    EXPECT_EQ(recorder.plays.size(), plays) << "no end-of-exercise signal";
    EXPECT_EQ(recorder.stops, stops);
    EXPECT_FALSE(form->btnStartStop->isVisible());
    // Keys are now played, not judged.
    Type(QChar('E'));
    EXPECT_EQ(recorder.plays.back(), Synthesised('E', 80.0, 700.0));
    EXPECT_EQ(form->totalSymb, 0);
}

TEST_F(Window, TrainingButtonRestartsOnlyWhenLeavingListenMode) {
    // Training mode is already on, so this click changes nothing and must not restart.
    ClickRadio(form->rbTest);
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(form->rbTest->isChecked());
    ClickRadio(form->rbListen);
    EXPECT_EQ(restarts, 0);
    ClickRadio(form->rbTest);
    EXPECT_EQ(restarts, 1);
}

// Runs the real RestartProcess on a file that does not exist, so the start fails and the window
// has to stay usable in listen mode.
TEST_F(Window, ARestartThatCannotStartKeepsListenModeAndSaysWhy) {
    ClickRadio(form->rbListen);
    const QByteArray missing = QFile::encodeName(dir.filePath(QStringLiteral("no-such-backtone")));
    // The path is captured by value, so the callback keeps its own copy for as long as the form
    // holds it.
    form->restartProgram = [this, missing] { form->RestartProcess(missing); };
    testing::internal::CaptureStderr();
    ClickRadio(form->rbTest);
    const std::string told = testing::internal::GetCapturedStderr();
    // The click had moved the choice to rbTest, so a failed restart has to move it back.
    EXPECT_TRUE(form->rbListen->isChecked());
    EXPECT_FALSE(form->rbTest->isChecked());
    EXPECT_TRUE(form->pbDin->isVisible());
    // One line of the program's own (the offscreen platform may add a note of its own).
    const std::string own = QCoreApplication::applicationName().toStdString() + ": ";
    EXPECT_EQ(told.find(own + "cannot start"), 0U) << told;
    // Searching from position 1 passes over the match at 0, so a further hit would be a second
    // message from the program.
    EXPECT_EQ(told.find(own, 1), std::string::npos) << told;
    // Said in the window too, without holding it: the box closes and listen mode goes on.
    auto* box = form->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr) << "the failed restart is not said in the window";
    // The click on rbTest has returned while the box is still open, which shows that the box does
    // not block.
    EXPECT_TRUE(box->isVisible());
    EXPECT_NE(box->text().indexOf(QStringLiteral("No such file or directory")), -1)
        << box->text().toStdString();
    box->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(box->isVisible());
    // Listen mode goes on: keys are still played.
    Type(QChar('K'));
    EXPECT_EQ(recorder.plays.back(), Synthesised('K', form->dPoint_ms, form->frequency));
}

// In Qt an arrow key moves the choice between radio buttons of a group, and that has to change the
// mode just as the mouse does.
TEST_F(Window, ArrowKeyOntoListenCountsAsAClick) {
    form->rbTest->setFocus();
    QTest::keyClick(form->rbTest, Qt::Key_Right);
    EXPECT_TRUE(form->rbListen->isChecked());
    EXPECT_FALSE(form->panel->isVisible());
}

TEST_F(Window, CaptionsIgnoreClicks) {
    for (QLabel* caption : {form->lblListen, form->lblTest, form->lblMode}) {
        // childAt passes over widgets that let mouse events through, so any other result means
        // that a click at this place goes to what lies behind the caption.
        EXPECT_NE(form->childAt(caption->geometry().center()), caption);
        QTest::mouseClick(caption, Qt::LeftButton);
    }
    EXPECT_TRUE(form->rbTest->isChecked());
    EXPECT_TRUE(form->panel->isVisible());
    EXPECT_EQ(restarts, 0);
}

// A key is heard before it is shown.
TEST_F(Window, AKeyIsHandedToThePlayerBeforeItIsShown) {
    form->srcTextBox->setPlainText(QStringLiteral("E"));
    ClickRadio(form->rbListen);
    // Differs from the empty text expected below, so the test cannot pass if nothing is played.
    QString shownAtPlay = QStringLiteral("not played");
    recorder.onPlay = [&] { shownAtPlay = form->ctrRichTextBox->toPlainText(); };
    Type(QChar('k'));
    // The callback refers to a local variable, so it is removed before that variable goes away.
    recorder.onPlay = nullptr;
    EXPECT_EQ(shownAtPlay, "");
    EXPECT_EQ(form->ctrRichTextBox->toPlainText(), "K ");
}

} // namespace
} // namespace BacktoneTest

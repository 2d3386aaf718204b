// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What Start, Stop and the error-list buttons do alike in both trainers. Each function
// takes the main window and works on the fields and controls both windows name alike
// (ExerciseWindow.h lists them); each window adds in between what only it does, and
// calls its own Start and Stop.

#include "Accessibility.h"
#include "ControlSetUp.h"
#include "Controls.h"
#include "Countdown.h"
#include "ExerciseWindow.h"
#include "Output.h"
#include "Palette.h"
#include "Symbols.h"

#include <initializer_list>

namespace Shell {

// The first step of a Start/Stop click: the training set is normalised and its caption
// reset. True when the window goes on to its Start (idle) or its Stop (running); false,
// with the warning shown, when an exercise would start without symbols. An exercise that
// starts where no sound can be heard says so in the caption, and runs on in silence. A
// running exercise always stops, whatever the box now holds.
template <ExerciseWindow Form> bool TrainingSetReady(Form& f) {
    SetTextColour(f.lblTst, Black);
    ShowText(f.lblTst, QStringLiteral("   Symbols Training"));
    f.srcTextBox->setPlainText(Normalise(f.srcTextBox->toPlainText()));
    if (f.flgSS == 0 && f.srcTextBox->toPlainText().isEmpty()) {
        f.inTextBox->clear();
        SetTextColour(f.lblTst, Red);
        ShowText(f.lblTst, QStringLiteral("No Symbols Training!!!"));
        return false;
    }
    if (f.flgSS == 0 && !WaveBld::NoSoundReason().empty()) {
        SetTextColour(f.lblTst, Red);
        ShowText(f.lblTst, QStringLiteral("No sound"));
    }
    f.second = f.tim;
    return true;
}

// Start, before the first draw: running, answer log and counters cleared, "Stop" in red.
template <ExerciseWindow Form> void OpenExercise(Form& f) {
    f.flgSS = 1;
    f.ctrRichTextBox->clear();
    f.totalSymb = 0;
    ShowText(f.total, QStringLiteral("0"));
    f.errorsSymb = 0;
    ShowText(f.errors, QStringLiteral("0"));
    SetTextColour(f.btnStartStop, Red, false);
    f.btnStartStop->setText(QStringLiteral("Stop"));
}

// Start, after the first draw: the training set is locked, the answer box takes keys,
// and with a time limit the countdown runs.
template <ExerciseWindow Form> void AwaitAnswers(Form& f) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{f.srcTextBox, f.btnCopy, f.btnDefault, f.timerComboBox}) {
        w->setEnabled(false);
    }
    f.inTextBox->setEnabled(true);
    f.inTextBox->clear();
    f.inTextBox->setFocus();
    f.lblSec->setText(QStringLiteral("00"));
    f.lblMin->setText(QStringLiteral("00"));
    NameCountdown(f.lblMin, f.lblT, f.lblSec);
    if (f.tim != 0) {
        f.timer1->setInterval(kCountdown_ms);
        f.second = f.tim;
        f.timer1->start();
        f.timer2->setInterval(kBlink_ms);
        f.timer2->start();
    }
}

// Stop, before the end-of-exercise signal: idle, the error list ready to copy or move,
// the training set open again, "Start" in blue, the countdown stopped with ":" shown.
template <ExerciseWindow Form> void CloseExercise(Form& f) {
    f.flgSS = 0;
    if (!f.errRichTextBox->toPlainText().isEmpty()) {
        f.btnMove->setEnabled(true);
        f.btnCopy->setEnabled(true);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{f.srcTextBox, f.btnDefault, f.timerComboBox}) {
        w->setEnabled(true);
    }
    SetTextColour(f.btnStartStop, Blue, false);
    f.btnStartStop->setText(QStringLiteral("Start"));
    f.timer1->stop();
    f.timer2->stop();
    f.lblT->setText(QStringLiteral(":"));
}

// Stop, after the end-of-exercise signal: Start/Stop has the focus, also after the
// countdown's stop, so Space or Enter starts again; the answer box is emptied and takes
// no keys.
template <ExerciseWindow Form> void RefuseAnswers(Form& f) {
    f.btnStartStop->setFocus();
    f.inTextBox->clear();
    f.inTextBox->setEnabled(false);
}

// timer1's tick: one second less on the countdown. True when it has reached 0:00 and
// the window must stop the exercise.
template <ExerciseWindow Form> bool CountdownSecond(Form& f) {
    const bool over = CountdownTick(f.second, f.min, f.sec, f.lblMin, f.lblSec);
    NameCountdown(f.lblMin, f.lblT, f.lblSec);
    return over;
}

// While an exercise runs, the answer box takes the focus back from a training-set
// button, so typing goes on and Space does not reach Stop or another button.
template <ExerciseWindow Form> void ResumeAnswers(Form& f) {
    if (f.flgSS == 1) {
        f.inTextBox->setFocus();
    }
}

// Adds characters to the error list, which stays normalised.
inline void AddErrors(QTextEdit* errRichTextBox, const QString& characters) {
    errRichTextBox->setPlainText(Normalise(errRichTextBox->toPlainText() + characters));
}

// Copy: the error list is appended to the training set.
template <ExerciseWindow Form> void CopyErrors(Form& f) {
    f.srcTextBox->setPlainText(f.srcTextBox->toPlainText() + f.errRichTextBox->toPlainText());
    ResumeAnswers(f);
}

// Move: the error list replaces the training set and is emptied.
template <ExerciseWindow Form> void MoveErrors(Form& f) {
    f.srcTextBox->setPlainText(f.errRichTextBox->toPlainText());
    f.errRichTextBox->clear();
    f.btnMove->setEnabled(false);
    f.btnCopy->setEnabled(false);
    ResumeAnswers(f);
}

} // namespace Shell

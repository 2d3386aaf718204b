// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What both main windows build alike. A window is built from two forms: the shell's
// sharedForm.ui (Ui_sharedForm), the counters and the countdown at the same places in both,
// set up first, so they lie at the bottom of the stacking; then its own mainForm.ui
// (Ui_mainForm), in stacking order, bottom first. The steps below then give the controls
// both windows have what code must: items and selections, handlers, accessibility links,
// the focus order and the frame.

#include "Accessibility.h"
#include "AnswerLog.h"
#include "Appearance.h"
#include "Choices.h"
#include "ComboBox.h"
#include "ControlSetUp.h"
#include "Controls.h"
#include "Countdown.h"
#include "ExerciseWindow.h"
#include "ProgramInfo.h"
#include "ui_sharedForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTimer>

namespace Shell {

inline constexpr int kSpeedDigits = 3;       // characters typed into the speed box
inline constexpr int kStartingPitchItem = 4; // "700 Hz"

// Builds f from its forms on the designed palette and style, with its timers, and sets up the
// counters, the countdown with its time box, the speed and tone boxes, the About label, the
// answer box and both logs, the error list and the training set, and the Start/Stop and
// training-set buttons; speedItem is the speed box's starting item.
template <ExerciseWindow Form> void BuildWindow(Form& f, int speedItem) {
    // The designed palette and style first: the controls' own colours go on top of them.
    UseDesignedLooks(&f);
    f.components = new QObject(&f);
    f.timer1 = new QTimer(f.components);
    f.timer2 = new QTimer(f.components);
    f.Ui_sharedForm::setupUi(&f);
    f.Ui_mainForm::setupUi(&f);
    SetUpFormControls(&f);

    NameByValue(f.total, QStringLiteral("Total"));
    NameByValue(f.errors, QStringLiteral("Errors"));

    SetUpCountdown(f.lblMin, f.lblT, f.lblSec);
    SetUpComboBox(f.timerComboBox, TimeLimitItems(), 0, Completion::None);
    QObject::connect(f.timerComboBox, &QComboBox::currentIndexChanged, &f,
                     &Form::timerComboBox_SelectedIndexChanged);
    LinkCaption(f.lblCT, f.timerComboBox, QStringLiteral("Time limit"));
    QObject::connect(f.timer1, &QTimer::timeout, &f, &Form::timer1_Tick);
    QObject::connect(f.timer2, &QTimer::timeout, &f, &Form::timer2_Tick);

    SetUpComboBox(f.wpmComboBox, SpeedItems(Form::kFastestWpm), speedItem, Completion::Suggest);
    f.wpmComboBox->lineEdit()->setMaxLength(kSpeedDigits);
    QObject::connect(f.wpmComboBox, &QComboBox::currentIndexChanged, &f,
                     &Form::wpmComboBox_SelectedIndexChanged);
    LinkCaption(f.lblWpm, f.wpmComboBox, QStringLiteral("Speed, words per minute"));
    SetUpComboBox(f.hzComboBox, PitchItems(), kStartingPitchItem, Completion::None);
    QObject::connect(f.hzComboBox, &QComboBox::currentIndexChanged, &f,
                     &Form::hzComboBox_SelectedIndexChanged);
    LinkCaption(f.lblHz, f.hzComboBox, QStringLiteral("Tone pitch"));

    QObject::connect(f.lblAbout, &ClickLabel::clicked, &f, &Form::lblAbout_Click);
    QObject::connect(f.btnStartStop, &QPushButton::clicked, &f, &Form::btnStartStop_Click);

    // The answer box: each key is judged before the box shows it (the window's eventFilter).
    f.inTextBox->setValidator(new UpperCase(f.inTextBox));
    f.inTextBox->installEventFilter(&f);
    MakeReadable(f.ctrRichTextBox);

    MakeReadable(f.errRichTextBox);
    LinkCaption(f.label1, f.errRichTextBox);
    f.srcTextBox->setPlainText(f.validChar);
    LinkCaption(f.lblTst, f.srcTextBox);
    QObject::connect(f.btnCopy, &QPushButton::clicked, &f, &Form::btnCopy_Click);
    QObject::connect(f.btnMove, &QPushButton::clicked, &f, &Form::btnMove_Click);
    QObject::connect(f.btnDefault, &QPushButton::clicked, &f, &Form::btnDefault_Click);
    QObject::connect(f.btnClear, &QPushButton::clicked, &f, &Form::btnClear_Click);
}

// The last step: copying from the logs into the answer box, Tab in the order of the form's
// tab stops, the frame, and the focus on Start.
template <ExerciseWindow Form> void FinishSetUp(Form& f, const ProgramInfo& info) {
    CopyFromLogs(f.inTextBox, {f.ctrRichTextBox, f.errRichTextBox});
    f.focusOrder = TabStops(f.btnStartStop);
    SetUpFrame(&f, info);
    f.btnStartStop->setFocus();
}

} // namespace Shell

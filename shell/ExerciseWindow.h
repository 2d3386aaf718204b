// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the shared exercise steps (Exercise.h) need from a trainer's main window: the
// fields and controls both windows name alike. Every step requires ExerciseWindow, so a
// window that lacks a member, or names it with another type, fails here by name rather
// than deep inside a step. The steps only read and set these members; they never call
// the window back: each window decides itself when to start and stop.

// The checks below need the windows' control classes complete: a control whose class is
// only declared converts to no base.
#include "Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <concepts>

namespace Shell {

template <class Form>
concept ExerciseWindow = requires(Form& f) {
    // Exercise state.
    { f.flgSS } -> std::same_as<int&>;      // 0 idle, 1 running
    { f.tim } -> std::same_as<int&>;        // s, chosen time limit; 0 = none
    { f.second } -> std::same_as<int&>;     // s left in the countdown
    { f.min } -> std::same_as<int&>;        // minutes shown by the countdown
    { f.sec } -> std::same_as<int&>;        // seconds shown by the countdown
    { f.totalSymb } -> std::same_as<int&>;  // symbols answered
    { f.errorsSymb } -> std::same_as<int&>; // symbols answered wrong

    // The training set, its caption and the buttons that fill it.
    { f.srcTextBox } -> std::convertible_to<QPlainTextEdit*>;
    { f.lblTst } -> std::convertible_to<QLabel*>; // caption, or the no-symbols warning
    { f.btnDefault } -> std::convertible_to<QWidget*>;

    // The answer box, the coloured answer log and its counters.
    { f.inTextBox } -> std::convertible_to<QLineEdit*>;
    { f.ctrRichTextBox } -> std::convertible_to<QTextEdit*>;
    { f.total } -> std::convertible_to<QLabel*>;  // shows totalSymb
    { f.errors } -> std::convertible_to<QLabel*>; // shows errorsSymb

    // The error list and the buttons that copy or move it into the training set.
    { f.errRichTextBox } -> std::convertible_to<QTextEdit*>;
    { f.btnCopy } -> std::convertible_to<QWidget*>;
    { f.btnMove } -> std::convertible_to<QWidget*>;

    // Start/Stop, and the time limit a running exercise keeps.
    { f.btnStartStop } -> std::convertible_to<QPushButton*>;
    { f.timerComboBox } -> std::convertible_to<QWidget*>;

    // The countdown: minutes, blinking separator, seconds, and their timers.
    { f.lblMin } -> std::convertible_to<QLabel*>;
    { f.lblT } -> std::convertible_to<QLabel*>;
    { f.lblSec } -> std::convertible_to<QLabel*>;
    { f.timer1 } -> std::convertible_to<QTimer*>; // one tick a second of the countdown
    { f.timer2 } -> std::convertible_to<QTimer*>; // one tick a half period of the blink
};

} // namespace Shell

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Holdtone's main window: the group-memory exercise, its answer checking and its controls.

#include "LastSound.h"
#include "ui_mainForm.h"
#include "ui_sharedForm.h"

#include <QChar>
#include <QString>
#include <QWidget>
#include <functional>
#include <random>

class QTimer;

// Its controls are those of mainForm.ui, and the counters and the countdown those of the
// shell's sharedForm.ui.
class mainForm : public QWidget, public Ui_mainForm, public Ui_sharedForm {
public:
    mainForm();
    ~mainForm() override;

    static constexpr int kFastestWpm = 250; // wpm, the last item of wpmComboBox

    // Exercise state.
    int t2 = 0;     // 0: the next blink shows ":", 1: it shows a blank
    int tim = 0;    // s, chosen time limit; 0 = none
    int second = 0; // s left in the countdown
    int min = 0;
    int sec = 0;
    double frequency = 700.0; // Hz
    double dPoint_ms = 60.0;  // ms, 20 wpm
    int grSymb = 0;           // symbols in the current group; 0 before the first Random draw
    int nSymb = 0;            // symbol keys still expected for the current answer
    int rnd = 0;              // 0 = Random group size, 1..5 = fixed size
    QString rndString;        // the group as played
    QString srcString;        // the training set as read for the current draw
    const QString validChar;
    std::mt19937 rndChar;
    Shell::LastSound sound; // the last sound made: replays play it
    QString inSmb;          // answer collected so far
    QChar smbTx;            // last key, upper-cased
    int totalSymb = 0;
    int errorsSymb = 0;
    int flgKey = 0; // 0: the next key first empties the answer box
    QString cmpChar;
    QString cmpErr;
    int flgSS = 0; // 0 idle, 1 running
    int pause = 0; // ms before each playback

    // Blocking wait of the window's thread; tests may replace it to record waits.
    std::function<void(int ms)> Sleep;

    QObject* components = nullptr; // owns the timers
    QTimer* timer1 = nullptr;      // countdown, 1000 ms
    QTimer* timer2 = nullptr;      // blinking separator, 500 ms
    QList<QWidget*> focusOrder;    // the form's tab stops, which Tab follows

    // Event handlers.
    void btnStartStop_Click();
    void wpmComboBox_SelectedIndexChanged();
    void hzComboBox_SelectedIndexChanged();
    void grComboBox_SelectedIndexChanged();
    void pauseComboBox_SelectedIndexChanged();
    void timerComboBox_SelectedIndexChanged();
    void cbCheckBox_CheckedChanged();
    void btnDefault_Click();
    void btnClear_Click();
    void timer1_Tick();
    void timer2_Tick();
    void inTextBox_KeyPress(QChar k);
    void btnCopy_Click();
    void btnMove_Click();
    void lblAbout_Click();

    void Start();
    void Stop();

protected:
    // Tab and Shift+Tab follow focusOrder.
    bool focusNextPrevChild(bool next) override;
    // Hands each character typed into inTextBox to inTextBox_KeyPress before the box inserts it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitializeComponent();

    // Opens or locks the settings a running exercise must keep.
    void EnableSettings(bool enabled);
    void RandomChar();
    void PlaySymbol();
    void Synthesise(const QString& characters);
    int Draw(int low, int high); // uniform in [low, high)

    void CompString();
    void ErrBox();
};

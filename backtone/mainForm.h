// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Backtone's main window: the echo trainer's exercise state, its controls and handlers.

#include "LastSound.h"
#include "SymbolSounds.h"
#include "ui_mainForm.h"
#include "ui_sharedForm.h"

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <random>

class QTimer;

// Its controls are those of mainForm.ui, the training-set group inside panel, and the counters
// and the countdown those of the shell's sharedForm.ui.
class mainForm : public QWidget, public Ui_mainForm, public Ui_sharedForm {
public:
    explicit mainForm(QWidget* parent = nullptr);
    ~mainForm() override;

    static constexpr int kFastestWpm = 70; // wpm, the last item of wpmComboBox

    // Exercise state.
    int t2 = 0;     // 0: the next blink shows ":", 1: it shows a blank
    int tim = 0;    // s, chosen time limit; 0 = none
    int second = 0; // s left in the countdown
    int min = 0;
    int sec = 0;
    double frequency = 700.0; // Hz
    double dPoint_ms = 80.0;  // ms
    const QString validChar;
    std::optional<QString> inSmb; // last symbol key, absent until the first one
    QChar smbTx;                  // last key, a-z upper-cased
    int errChar = 0;              // 1 while the playing character has had a wrong answer
    int sp = 0;                   // 1 once the blank opening the error run is logged
    int totalSymb = 0;
    int smbLsn = 0; // keys shown in the listen display since it was last cleared
    int errorsSymb = 0;
    std::mt19937 rndSrc; // seeded from the clock; tests may reseed it
    std::optional<QString> srcText;
    char rndChar = 0;
    Shell::LastSound sound; // the last sound made: replays play it
    // Every symbol's sound at the speed and pitch in use, made ahead between events.
    SoundBld::SymbolSounds symbolSounds;
    char prevChar = 0;
    int flgSS = 0; // 0 idle, 1 running

    // Starts a fresh instance of the program and ends this one (RestartProcess with the
    // program's own file). Tests replace it.
    std::function<void()> restartProgram;

    QObject* components = nullptr; // owns the timers
    QTimer* timer1 = nullptr;      // countdown, 1000 ms
    QTimer* timer2 = nullptr;      // blinking separator, 500 ms
    QTimer* aheadTimer = nullptr;  // makes the next symbol's sound whenever the window is idle
    QList<QWidget*> focusOrder;    // the form's tab stops, the panel's at the panel's place

    // Handlers and operations.
    void btnStartStop_Click();
    void Start();
    void Stop();
    void RandomChar();
    void PlaySymbol();
    void StopSymbol();
    void inTextBox_KeyPress(QChar keyChar);
    void ErrBox();
    void timer1_Tick();
    void timer2_Tick();
    // Makes one more symbol's sound ahead; stops the timer once every one is made.
    void aheadTimer_Tick();
    void wpmComboBox_SelectedIndexChanged();
    void hzComboBox_SelectedIndexChanged();
    void timerComboBox_SelectedIndexChanged();
    void btnCopy_Click();
    void btnMove_Click();
    void btnDefault_Click();
    void btnClear_Click();
    void rbListen_Click();
    void rbTest_Click();
    void lblAbout_Click();
    // Starts program with this process's arguments and ends this process. When the new
    // process cannot be started, this one says why on standard error and in a message box
    // it does not wait for, and stays as it is.
    void RestartProcess(const QByteArray& program);

protected:
    // Tab and Shift+Tab follow focusOrder.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitializeComponent();
    void ListenKey();
    void Synthesise(char symbol);
};

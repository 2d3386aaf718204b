// SPDX-License-Identifier: GPL-3.0-or-later
// The echo trainer's exercise: Start/Stop, drawing and judging characters,
// the error list, the countdown, the settings and the training-set buttons.

#include "mainForm.h"

#include "Accessibility.h"
#include "AnswerLog.h"
#include "Choices.h"
#include "Controls.h"
#include "Exercise.h"
#include "Letters.h"
#include "Morse.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

// Runs the echo exercise as a loop driven by key presses: a drawn character is sounded, the typed
// key is compared with it, and a right answer draws the next one while a wrong one replays it.
// rndChar carries the character from drawing to judging, and sound keeps the last clip, so a
// replay needs no new synthesis. Synthesise therefore has to come before PlaySymbol whenever the
// character, speed or pitch has changed. The button and the countdown both end a run through Stop.
void mainForm::Synthesise(char symbol) {
    sound.Make(symbolSounds.Get(symbol, dPoint_ms, frequency));
}

void mainForm::PlaySymbol() {
    sound.Play();
}

void mainForm::StopSymbol() {
    Shell::LastSound::Stop();
}

// The fields and controls the shared exercise steps work on (ExerciseWindow.h).
static_assert(Shell::ExerciseWindow<mainForm>);

void mainForm::btnStartStop_Click() {
    if (Shell::TrainingSetReady(*this)) {
        flgSS == 0 ? Start() : Stop();
    }
}

void mainForm::Start() {
    Shell::OpenExercise(*this);
    errChar = 0;
    sp = 0;
    // RandomChar draws from this copy, so typing in the training-set box does not alter the draw
    // by itself.
    srcText = srcTextBox->toPlainText();
    RandomChar();
    Shell::AwaitAnswers(*this);
}

void mainForm::Stop() {
    Shell::CloseExercise(*this);
    StopSymbol();
    // From here rndChar holds the end signal, no longer the character last drawn.
    rndChar = SoundBld::kEndSignal;
    Synthesise(rndChar);
    PlaySymbol();
    Shell::RefuseAnswers(*this);
}

void mainForm::RandomChar() {
    if (!srcText || srcText->isEmpty()) {
        return;
    }
    const int n = static_cast<int>(srcText->size());
    // Draws by position, so a character entered twice in the set has twice the chance in a single
    // draw.
    std::uniform_int_distribution<int> pick(0, n - 1);
    char drawn = srcText->at(pick(rndSrc)).toLatin1();
    // Sets of one or two characters may repeat: with one there is nothing else to draw, and with
    // two a ban on repeats would give strict alternation.
    if (n >= 3) {
        while (drawn == prevChar) {
            drawn = srcText->at(pick(rndSrc)).toLatin1();
        }
    }
    rndChar = drawn;
    prevChar = rndChar;
    Synthesise(rndChar);
    PlaySymbol();
}

// Each answer's sound goes to the player before the screen changes: the learner hears the
// next character, or the replay, as soon as the key is judged.
void mainForm::inTextBox_KeyPress(QChar keyChar) {
    smbTx = Shell::UpperCaseLatin(keyChar);
    if (rbListen->isChecked()) {
        ListenKey();
        return;
    }
    if (smbTx == QLatin1Char(' ')) {
        // Made anew rather than just replayed, so a speed or pitch chosen since the last sound is
        // heard now.
        Synthesise(rndChar);
        PlaySymbol();
        inTextBox->setText(QString());
        return;
    }
    // Keys that are no symbol replay the sound but leave the counters and the log alone.
    if (!Shell::IsSymbol(smbTx)) {
        PlaySymbol();
        inTextBox->setText(QString());
        inTextBox->setText(QStringLiteral(" "));
        return;
    }
    inSmb = QString(smbTx);
    // Must be settled before RandomChar puts the next character in rndChar.
    const bool right = smbTx == QLatin1Char(rndChar);
    const char played = rndChar;
    if (right) {
        RandomChar();
    } else {
        PlaySymbol();
    }
    totalSymb = totalSymb + 1;
    Shell::ShowText(total, QString::number(totalSymb));
    inTextBox->setText(QString());
    if (!right) {
        errorsSymb = errorsSymb + 1;
        Shell::ShowText(errors, QString::number(errorsSymb));
        Shell::LogVerdict(ctrRichTextBox, Shell::Verdict(*inSmb, QString(QLatin1Char(played))));
        errChar = 1;
        // With K playing, the answers T, T, K log a red " T", a red "T" and a green "K ", so
        // blanks set the run apart; total rises by 3 and errors by 2.
        if (sp == 0) {
            sp = 1;
            Shell::AppendLogged(ctrRichTextBox, QStringLiteral(" ") + *inSmb, Shell::Red);
        } else {
            Shell::AppendLogged(ctrRichTextBox, *inSmb, Shell::Red);
        }
        Shell::SetTextColour(inTextBox, Shell::Red);
        inTextBox->setFocus();
        return;
    }
    Shell::LogVerdict(ctrRichTextBox, Shell::Verdict(*inSmb, *inSmb));
    if (errChar == 1) {
        errChar = 0;
        sp = 0;
        Shell::AppendLogged(ctrRichTextBox, *inSmb + QStringLiteral(" "), Shell::Green);
        Shell::SetTextColour(inTextBox, Shell::Green);
        // inSmb is the right answer by now, so the missed character is recorded, once however many
        // wrong tries came before.
        ErrBox();
    } else {
        Shell::AppendLogged(ctrRichTextBox, *inSmb, Shell::Black);
        Shell::SetTextColour(inTextBox, Shell::Black);
    }
    inTextBox->setFocus();
}

void mainForm::ErrBox() {
    Shell::AddErrors(errRichTextBox, inSmb.value_or(QString()));
}

void mainForm::timer1_Tick() {
    if (Shell::CountdownSecond(*this)) {
        Stop();
    }
}

void mainForm::timer2_Tick() {
    Shell::BlinkTick(t2, lblT);
}

void mainForm::aheadTimer_Tick() {
    if (!symbolSounds.MakeNext(validChar.toStdString(), dPoint_ms, frequency)) {
        aheadTimer->stop();
    }
}

void mainForm::wpmComboBox_SelectedIndexChanged() {
    const auto dot = Shell::SpeedDot_ms(wpmComboBox->currentIndex(), kFastestWpm);
    if (!dot) {
        return;
    }
    dPoint_ms = *dot;
    // Restarts the timer, which stops itself once every sound is made, at the interval it already
    // has; the sounds for the new speed are then made while idle.
    aheadTimer->start();
    // Until a first symbol has been typed, the focus stays where it is.
    if (inSmb) {
        inTextBox->setFocus();
    }
}

void mainForm::hzComboBox_SelectedIndexChanged() {
    const auto hz = Shell::Pitch_Hz(hzComboBox->currentIndex());
    if (!hz) {
        return;
    }
    frequency = *hz;
    aheadTimer->start();
    if (inSmb) {
        inTextBox->setFocus();
    }
}

void mainForm::timerComboBox_SelectedIndexChanged() {
    if (const auto seconds = Shell::TimeLimit_s(timerComboBox->currentIndex())) {
        tim = *seconds;
    }
}

void mainForm::btnCopy_Click() {
    Shell::CopyErrors(*this);
}

void mainForm::btnMove_Click() {
    Shell::MoveErrors(*this);
}

void mainForm::btnDefault_Click() {
    srcTextBox->setPlainText(validChar);
}

void mainForm::btnClear_Click() {
    srcTextBox->clear();
    Shell::ResumeAnswers(*this);
}

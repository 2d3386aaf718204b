// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise: settings, Start and Stop, drawing and playing groups, the countdown.

#include "mainForm.h"

#include "Choices.h"
#include "Exercise.h"
#include "Morse.h"
#include "Sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

constexpr int kDrawWait_ms = 10; // ms before each draw from a set longer than the group
constexpr int kLargestGroup = 5;
constexpr int kPauseStep_ms = 100; // ms per item of the pause box

} // namespace

int mainForm::Draw(int low, int high) {
    return std::uniform_int_distribution<int>(low, high - 1)(rndChar);
}

// The fields and controls the shared exercise steps work on (ExerciseWindow.h).
static_assert(Shell::ExerciseWindow<mainForm>);

void mainForm::btnStartStop_Click() {
    if (Shell::TrainingSetReady(*this)) {
        flgSS == 0 ? Start() : Stop();
    }
}

void mainForm::EnableSettings(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{cbCheckBox, wpmComboBox, btnClear, grComboBox,
                                                      pauseComboBox}) {
        w->setEnabled(enabled);
    }
}

void mainForm::Start() {
    Shell::OpenExercise(*this);
    inSmb.clear();
    nSymb = grSymb;
    RandomChar();
    EnableSettings(false);
    Shell::AwaitAnswers(*this);
}

void mainForm::Stop() {
    Shell::CloseExercise(*this);
    EnableSettings(true);
    Shell::LastSound::Stop();
    Synthesise(QString(QChar(SoundBld::kEndSignal)));
    Sleep(pause);
    PlaySymbol();
    Shell::RefuseAnswers(*this);
}

void mainForm::timer1_Tick() {
    if (Shell::CountdownSecond(*this)) {
        Stop();
    }
}

void mainForm::RandomChar() {
    if (srcTextBox->toPlainText().isEmpty()) {
        return;
    }
    if (rnd == 0) {
        const int n = Draw(1, kLargestGroup + 1);
        grSymb = n;
        nSymb = n;
    }
    rndString.clear();
    srcString = srcTextBox->toPlainText();
    const int L = int(srcString.size());
    const int g = grSymb;
    // A set of one repeated symbol could never end the rejection loop below; the
    // normalised set never is one, but a Move or hand edit must not hang the window.
    const bool oneSymbol = srcString.count(srcString.front()) == L;
    if (L <= g || oneSymbol) {
        for (int i = 0; i < g; ++i) {
            rndString += srcString.at(Draw(0, L));
        }
    } else {
        while (rndString.size() < g) {
            Sleep(kDrawWait_ms);
            const QChar next = srcString.at(Draw(0, L));
            if (!rndString.isEmpty() && next == rndString.back()) {
                continue;
            }
            rndString += next;
        }
    }
    Synthesise(rndString);
    Sleep(pause);
    PlaySymbol();
}

void mainForm::Synthesise(const QString& characters) {
    const QByteArray data = characters.toLatin1();
    sound.Make(
        SoundBld::Sound().SoundGen(data.constData(), int(data.size()), dPoint_ms, int(frequency)));
}

void mainForm::PlaySymbol() {
    sound.Play();
}

void mainForm::timer2_Tick() {
    Shell::BlinkTick(t2, lblT);
}

// Settings keep their value when a box has no selected item (index -1).

void mainForm::wpmComboBox_SelectedIndexChanged() {
    if (const auto dot = Shell::SpeedDot_ms(wpmComboBox->currentIndex(), kFastestWpm)) {
        dPoint_ms = *dot;
    }
}

void mainForm::hzComboBox_SelectedIndexChanged() {
    if (const auto hz = Shell::Pitch_Hz(hzComboBox->currentIndex())) {
        frequency = *hz;
    }
    inTextBox->setFocus();
}

void mainForm::grComboBox_SelectedIndexChanged() {
    const int index = grComboBox->currentIndex();
    if (index >= 0) {
        grSymb = index;
        rnd = index;
        nSymb = index;
    }
}

void mainForm::pauseComboBox_SelectedIndexChanged() {
    const int index = pauseComboBox->currentIndex();
    if (index >= 0) {
        pause = index * kPauseStep_ms;
    }
}

void mainForm::timerComboBox_SelectedIndexChanged() {
    if (const auto seconds = Shell::TimeLimit_s(timerComboBox->currentIndex())) {
        tim = *seconds;
    }
}

void mainForm::cbCheckBox_CheckedChanged() {
    lblSpase->setVisible(!cbCheckBox->isChecked());
}

void mainForm::btnDefault_Click() {
    srcTextBox->setPlainText(validChar);
}

void mainForm::btnClear_Click() {
    srcTextBox->clear();
}

// The exercise: settings, Start and Stop, drawing and playing groups, the countdown.

#include "mainForm.h"

#include "Accessibility.h"
#include "Colours.h"
#include "Controls.h"
#include "Settings.h"
#include "Sound.h"
#include "Wave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

constexpr int kDrawWait_ms = 10;    // ms before each draw from a set longer than the group
constexpr int kCountdown_ms = 1000; // ms, timer1
constexpr int kBlink_ms = 500;      // ms, timer2
constexpr int kLargestGroup = 5;

} // namespace

int mainForm::Draw(int low, int high) {
    return std::uniform_int_distribution<int>(low, high - 1)(rndChar);
}

void mainForm::btnStartStop_Click() {
    second = tim;
    Shell::SetTextColour(lblTst, kBlack, false);
    ShowText(lblTst, "   Symbols Training");
    srcTextBox->setPlainText(Shell::Normalise(srcTextBox->toPlainText()));
    if (srcTextBox->toPlainText().isEmpty()) {
        inTextBox->clear();
        Shell::SetTextColour(lblTst, kRed, false);
        ShowText(lblTst, "No Symbols Training!!!");
        return;
    }
    if (flgSS == 0) {
        Start();
    } else {
        Stop();
    }
}

void mainForm::Start() {
    flgSS = 1;
    ctrRichTextBox->clear();
    totalSymb = 0;
    ShowText(total, "0");
    Shell::NameByValue(total, "Total");
    errorsSymb = 0;
    ShowText(errors, "0");
    Shell::NameByValue(errors, "Errors");
    Shell::SetTextColour(btnStartStop, kRed, false);
    btnStartStop->setText("Stop");
    inSmb.clear();
    nSymb = grSymb;
    RandomChar();
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbCheckBox, wpmComboBox, srcTextBox, btnCopy, btnClear,
                                         btnDefault, timerComboBox, grComboBox, pauseComboBox}) {
        w->setEnabled(false);
    }
    inTextBox->setEnabled(true);
    inTextBox->clear();
    inTextBox->setFocus();
    ShowText(lblSec, "00");
    ShowText(lblMin, "00");
    Shell::NameCountdown(lblMin, lblT, lblSec);
    if (tim != 0) {
        timer1->setInterval(kCountdown_ms);
        second = tim;
        timer1->start();
        timer2->setInterval(kBlink_ms);
        timer2->start();
    }
}

void mainForm::Stop() {
    flgSS = 0;
    if (!errRichTextBox->toPlainText().isEmpty()) {
        btnMove->setEnabled(true);
        btnCopy->setEnabled(true);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbCheckBox, btnDefault, wpmComboBox, btnClear}) {
        w->setEnabled(true);
    }
    Shell::SetTextColour(btnStartStop, kBlue, false);
    btnStartStop->setText("Start");
    for (QWidget* w :
         std::initializer_list<QWidget*>{srcTextBox, timerComboBox, grComboBox, pauseComboBox}) {
        w->setEnabled(true);
    }
    timer1->stop();
    timer2->stop();
    ShowText(lblT, ":");
    WaveBld::Wave().StopWave();
    Synthesise(QString(QChar(SoundBld::kEndSignal)));
    Sleep(pause);
    PlaySymbol();
    btnStartStop->setFocus();
    inTextBox->clear();
    inTextBox->setEnabled(false);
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
    SoundBld::Sound sound;
    sound.SoundGen(data.constData(), int(data.size()), dPoint_ms, int(frequency));
}

void mainForm::PlaySymbol() {
    WaveBld::Wave().PlayWave();
}

void mainForm::timer1_Tick() {
    const bool over = Shell::CountdownTick(second, min, sec, lblMin, lblSec);
    Shell::NameCountdown(lblMin, lblT, lblSec);
    if (over) {
        timer1->stop();
        timer2->stop();
        Stop();
        // The results, not Start: the next key (Space repeats a group) must not
        // start a new exercise and wipe them.
        ctrRichTextBox->setFocus();
    }
}

void mainForm::timer2_Tick() {
    Shell::BlinkTick(t2, lblT);
}

// Settings keep their value when a box has no selected item (index -1).

void mainForm::wpmComboBox_SelectedIndexChanged() {
    const int index = wpmComboBox->currentIndex();
    if (index >= 0) {
        dPoint_ms = 60000.0 / ((index + 10) * 50.0);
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
        pause = index * 100;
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

// The echo trainer's exercise: Start/Stop, drawing and judging characters,
// the error list, the countdown, the settings and the training-set buttons.

#include "Accessibility.h"
#include "Colours.h"
#include "Controls.h"
#include "Settings.h"
#include "mainForm.h"

#include "Morse.h"
#include "Sound.h"
#include "Wave.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

namespace {

const QColor kRed{255, 0, 0};
const QColor kGreen{0, 128, 0};
const QColor kBlue{0, 0, 255};
const QColor kBlack{0, 0, 0};

} // namespace

bool mainForm::IsSymbol(QChar c) {
    return c.unicode() < 0x80 && SoundBld::kValidChar.find(c.toLatin1()) != std::string_view::npos;
}

void mainForm::Synthesise(char symbol) {
    SoundBld::Sound sound;
    sound.SoundGen(symbol, dPoint_ms, frequency);
}

void mainForm::PlaySymbol() {
    WaveBld::Wave().PlayWave();
}

void mainForm::StopSymbol() {
    WaveBld::Wave().StopWave();
}

void mainForm::btnStartStop_Click() {
    Shell::SetTextColour(lblTst, kBlack);
    lblTst->setText(QStringLiteral("   Symbols Training"));
    // Named by what it shows, so a screen reader also announces the warning.
    lblTst->setAccessibleName(lblTst->text().trimmed());
    const QString normalised = Shell::Normalise(srcTextBox->toPlainText());
    srcTextBox->setPlainText(normalised);
    // A running exercise always stops, whatever the box now holds; only Start
    // needs symbols. A refused click leaves a running countdown alone.
    if (flgSS == 0 && normalised.isEmpty()) {
        inTextBox->setText(QString());
        Shell::SetTextColour(lblTst, kRed);
        lblTst->setText(QStringLiteral("No Symbols Training!!!"));
        lblTst->setAccessibleName(lblTst->text());
        return;
    }
    second = tim;
    if (flgSS == 0) {
        Start();
    } else {
        Stop();
    }
}

void mainForm::Start() {
    flgSS = flgSS + 1;
    ctrRichTextBox->clear();
    totalSymb = 0;
    total->setText(QStringLiteral("0"));
    Shell::NameByValue(total, QStringLiteral("Total"));
    errorsSymb = 0;
    errors->setText(QStringLiteral("0"));
    Shell::NameByValue(errors, QStringLiteral("Errors"));
    errChar = 0;
    sp = 0;
    srcText = srcTextBox->toPlainText();
    Shell::SetTextColour(btnStartStop, kRed, false);
    btnStartStop->setText(QStringLiteral("Stop"));
    RandomChar();
    srcTextBox->setEnabled(false);
    btnCopy->setEnabled(false);
    btnDefault->setEnabled(false);
    timerComboBox->setEnabled(false);
    inTextBox->setEnabled(true);
    inTextBox->setText(QString());
    inTextBox->setFocus();
    lblSec->setText(QStringLiteral("00"));
    lblMin->setText(QStringLiteral("00"));
    Shell::NameCountdown(lblMin, lblT, lblSec);
    if (tim != 0) {
        timer1->setInterval(1000); // ms
        second = tim;
        timer1->start();
        timer2->setInterval(500); // ms
        timer2->start();
    }
}

void mainForm::Stop() {
    flgSS = 0;
    if (!errRichTextBox->toPlainText().isEmpty()) {
        btnMove->setEnabled(true);
        btnCopy->setEnabled(true);
    }
    btnDefault->setEnabled(true);
    Shell::SetTextColour(btnStartStop, kBlue, false);
    btnStartStop->setText(QStringLiteral("Start"));
    srcTextBox->setEnabled(true);
    timerComboBox->setEnabled(true);
    timer1->stop();
    timer2->stop();
    lblT->setText(QStringLiteral(":"));
    StopSymbol();
    rndChar = SoundBld::kEndSignal;
    Synthesise(rndChar);
    PlaySymbol();
    btnStartStop->setFocus();
    inTextBox->setText(QString());
    inTextBox->setEnabled(false);
}

void mainForm::RandomChar() {
    if (!srcText || srcText->isEmpty()) {
        return;
    }
    const int n = static_cast<int>(srcText->size());
    std::uniform_int_distribution<int> pick(0, n - 1);
    char drawn = srcText->at(pick(rndSrc)).toLatin1();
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

void mainForm::inTextBox_KeyPress(QChar keyChar) {
    const char16_t code = keyChar.unicode();
    smbTx = (code >= u'a' && code <= u'z') ? QChar(code - u'a' + u'A') : keyChar;
    if (rbListen->isChecked()) {
        ListenKey();
        return;
    }
    if (smbTx == QLatin1Char(' ')) {
        inTextBox->setText(QString());
        Synthesise(rndChar);
        PlaySymbol();
        return;
    }
    if (!IsSymbol(smbTx)) {
        inTextBox->setText(QString());
        inTextBox->setText(QStringLiteral(" "));
        PlaySymbol();
        return;
    }
    inSmb = QString(smbTx);
    totalSymb = totalSymb + 1;
    total->setText(QString::number(totalSymb));
    Shell::NameByValue(total, QStringLiteral("Total"));
    inTextBox->setText(QString());
    if (smbTx != QLatin1Char(rndChar)) {
        errorsSymb = errorsSymb + 1;
        errors->setText(QString::number(errorsSymb));
        Shell::NameByValue(errors, QStringLiteral("Errors"));
        Shell::LogVerdict(ctrRichTextBox, Shell::Verdict(*inSmb, QString(QLatin1Char(rndChar))));
        errChar = 1;
        if (sp == 0) {
            sp = 1;
            Shell::AppendColoured(ctrRichTextBox, QStringLiteral(" ") + *inSmb, kRed);
        } else {
            Shell::AppendColoured(ctrRichTextBox, *inSmb, kRed);
        }
        Shell::SetTextColour(inTextBox, kRed);
        inTextBox->setFocus();
        PlaySymbol();
        return;
    }
    Shell::LogVerdict(ctrRichTextBox, Shell::Verdict(*inSmb, *inSmb));
    if (errChar == 1) {
        errChar = 0;
        sp = 0;
        Shell::AppendColoured(ctrRichTextBox, *inSmb + QStringLiteral(" "), kGreen);
        Shell::SetTextColour(inTextBox, kGreen);
        ErrBox();
    } else {
        Shell::AppendColoured(ctrRichTextBox, *inSmb, kBlack);
        Shell::SetTextColour(inTextBox, kBlack);
    }
    RandomChar();
    inTextBox->setFocus();
}

void mainForm::ErrBox() {
    errRichTextBox->setPlainText(
        Shell::Normalise(errRichTextBox->toPlainText() + inSmb.value_or(QString())));
}

void mainForm::timer1_Tick() {
    const bool over = Shell::CountdownTick(second, min, sec, lblMin, lblSec);
    Shell::NameCountdown(lblMin, lblT, lblSec);
    if (over) {
        timer1->stop();
        timer2->stop();
        Stop();
        // The results, not Start: the next key (Space repeats a character) must not
        // start a new exercise and wipe them.
        ctrRichTextBox->setFocus();
    }
}

void mainForm::timer2_Tick() {
    Shell::BlinkTick(t2, lblT);
}

void mainForm::wpmComboBox_SelectedIndexChanged() {
    const int index = wpmComboBox->currentIndex();
    if (index < 0) {
        return;
    }
    dPoint_ms = 60000.0 / ((index + 10) * 50);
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
    srcTextBox->setPlainText(srcTextBox->toPlainText() + errRichTextBox->toPlainText());
}

void mainForm::btnMove_Click() {
    srcTextBox->setPlainText(errRichTextBox->toPlainText());
    errRichTextBox->setPlainText(QString());
    btnMove->setEnabled(false);
    btnCopy->setEnabled(false);
    if (flgSS == 1) {
        inTextBox->setFocus(); // answering goes on; Space must not reach another button
    }
}

void mainForm::btnDefault_Click() {
    srcTextBox->setPlainText(validChar);
}

void mainForm::btnClear_Click() {
    srcTextBox->setPlainText(QString());
    if (flgSS == 1) {
        inTextBox->setFocus(); // answering goes on; Space must not reach another button
    }
}

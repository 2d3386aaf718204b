// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives Backtone's real window offscreen: a recording player instead of the sound
// device, a scratch file in a temporary directory, a fixed random seed and a
// restart that is only counted.

#include "mainForm.h"

#include "Cases.h"
#include "Controls.h"
#include "LogReader.h"
#include "QtPrinters.h"
#include "Recorder.h"
#include "Symbols.h"
#include "Synthesised.h"

#include "Morse.h"
#include "Playback.h"
#include "ScratchFile.h"
#include "Sound.h"
#include "Wave.h"
#include "WaveReading.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace BacktoneTest {

using TestCommon::ReadBack;
using TestCommon::Recorder;
using TestCommon::Samples;
using TestCommon::Shown;
using TestCommon::Synthesised;

// Colour codes for expectations: k black, r red, g green.
inline QColor Colour(char code) {
    switch (code) {
    case 'r':
        return QColor(255, 0, 0);
    case 'g':
        return QColor(0, 128, 0);
    default:
        return QColor(0, 0, 0);
    }
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WaveBld::SetScratchFile(dir.filePath(QStringLiteral("smb.wav")).toStdString());
        WaveBld::SetPlayer(&player);
        form = std::make_unique<mainForm>();
        form->rndSrc.seed(20180101);
        form->restartProgram = [this] { ++restarts; };
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override {
        form.reset();
        WaveBld::SetPlayer(nullptr);
    }

    // A character key typed into the answer box, as the keyboard delivers it.
    void Type(QChar c, Qt::Key key = Qt::Key_unknown) {
        if (key == Qt::Key_unknown && c.unicode() < 0x80 && c.isLetterOrNumber()) {
            key = static_cast<Qt::Key>(c.toUpper().unicode());
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(form->inTextBox, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(form->inTextBox, &release);
    }
    void Type(const QString& keys) {
        for (const QChar c : keys) {
            Type(c);
        }
    }

    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    void StartWith(const QString& set) {
        form->srcTextBox->setPlainText(set);
        Click(form->btnStartStop);
        ASSERT_EQ(form->flgSS, 1);
    }

    // The character whose reference synthesis equals the samples, or 0.
    char Identify(const Samples& samples) const {
        std::string candidates = Shell::ValidChar().toStdString();
        candidates += SoundBld::kEndSignal;
        for (const char c : candidates) {
            if (Synthesised(c, form->dPoint_ms, form->frequency) == samples) {
                return c;
            }
        }
        return 0;
    }

    char Playing() const { return form->rndChar; }
    char Wrong() const { return Playing() == 'E' ? 'T' : 'E'; }
    QString LogText() const { return form->ctrRichTextBox->toPlainText(); }

    QTemporaryDir dir;
    Recorder player;
    std::unique_ptr<mainForm> form;
    int restarts = 0;
};

} // namespace BacktoneTest

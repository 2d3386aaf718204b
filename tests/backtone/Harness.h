// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives Backtone's real window offscreen (see WindowHarness.h), its restart only counted,
// types into it and tells which symbol it played.

#include "mainForm.h"

#include "Cases.h"
#include "Controls.h"
#include "LogReader.h"
#include "QtPrinters.h"
#include "Recorder.h"
#include "Symbols.h"
#include "Synthesised.h"
#include "WindowHarness.h"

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
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace BacktoneTest {

using TestCommon::ReadBack;
using TestCommon::Recorder;
using TestCommon::Samples;
using TestCommon::Shown;
using TestCommon::Synthesised;

inline void ClickRadio(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, radio->rect().center());
}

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

// What the harness does for Backtone alone: its scratch file, its seed, a restart only counted.
struct Program {
    static constexpr const char* kScratchName = "smb.wav";
    void Prepare(mainForm& form, Recorder&) {
        form.rndSrc.seed(20180101);
        form.restartProgram = [this] { ++restarts; };
    }
    int restarts = 0;
};

class Window : public TestCommon::WindowHarness<mainForm, Program> {
protected:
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

    // Sets the training set and clicks Start, which starts the exercise.
    void StartWith(const QString& set) {
        WindowHarness::StartWith(set);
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
};

} // namespace BacktoneTest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives Holdtone's real window offscreen (see WindowHarness.h), its waits recorded, and
// types into it.

#include "AnswerLog.h"
#include "Controls.h"
#include "LogReader.h"
#include "Playback.h"
#include "QtPrinters.h"
#include "Recorder.h"
#include "ScratchFile.h"
#include "Synthesised.h"
#include "Wave.h"
#include "WaveFormat.h"
#include "WaveReading.h"
#include "WindowHarness.h"
#include "mainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <string>

namespace HoldtoneTest {

using TestCommon::ReadBack;
using TestCommon::Recorder;
using TestCommon::Samples;
using TestCommon::Shown;

// What the harness does for Holdtone alone: its scratch file, its seed, its waits recorded.
struct Program {
    static constexpr const char* kScratchName = "mem.wav";
    static void Prepare(mainForm& form, Recorder& recorder) {
        form.rndChar.seed(12345);
        form.Sleep = [&recorder](int ms) { recorder.Wait(ms); };
    }
};

class Window : public TestCommon::WindowHarness<mainForm, Program> {
public:
    // Samples a fresh synthesis of characters gives.
    static Samples Expected(const QString& characters, double dPoint_ms, int hz) {
        return TestCommon::Synthesised(characters, dPoint_ms, hz);
    }

    // Sets the training set, picks the group size's item if one is given, and clicks Start.
    void StartWith(const QString& set, int groupIndex = -1) {
        if (groupIndex >= 0) {
            form->grComboBox->setCurrentIndex(groupIndex);
        }
        WindowHarness::StartWith(set);
    }

    // Types text into the answer box as real key presses.
    void Type(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(form->inTextBox, c.toLatin1());
        }
    }

    // The answer log as it reads, without the line breaks that keep groups whole.
    QString Log() const { return LogText().remove(QChar('\n')); }
};

} // namespace HoldtoneTest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives Holdtone's real window offscreen: a recording player instead of the sound
// device, a scratch file in a temporary directory, recorded waits and a fixed seed.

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
#include "mainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace HoldtoneTest {

using TestCommon::ReadBack;
using TestCommon::Recorder;
using TestCommon::Samples;
using TestCommon::Shown;

class Window : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WaveBld::SetPlayer(&recorder);
        scratch = dir.filePath("mem.wav").toStdString();
        WaveBld::SetScratchFile(scratch);
        form = std::make_unique<mainForm>();
        form->rndChar.seed(12345);
        form->Sleep = [this](int ms) { recorder.Wait(ms); };
        form->show();
    }
    void TearDown() override {
        form.reset();
        WaveBld::SetPlayer(nullptr);
    }

    // Samples of the scratch file once the saves asked for are done.
    Samples Scratch() const {
        WaveBld::FinishSaving();
        Samples samples;
        TestCommon::ReadWaveFile(scratch, samples);
        return samples;
    }

    // Samples a fresh synthesis of characters gives.
    static Samples Expected(const QString& characters, double dPoint_ms, int hz) {
        return TestCommon::Synthesised(characters, dPoint_ms, hz);
    }

    // Sets the training set and clicks Start.
    void StartWith(const QString& set, int groupIndex = -1) {
        if (groupIndex >= 0) {
            form->grComboBox->setCurrentIndex(groupIndex);
        }
        form->srcTextBox->setPlainText(set);
        QTest::mouseClick(form->btnStartStop, Qt::LeftButton);
    }

    // Types text into the answer box as real key presses.
    void Type(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(form->inTextBox, c.toLatin1());
        }
    }

    // The answer log as it reads, without the line breaks that keep groups whole.
    QString Log() const { return form->ctrRichTextBox->toPlainText().remove(QChar('\n')); }

    QTemporaryDir dir;
    Recorder recorder;
    std::string scratch;
    std::unique_ptr<mainForm> form;
};

} // namespace HoldtoneTest

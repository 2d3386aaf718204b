// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives a trainer's real window offscreen: a recording player instead of the sound device,
// a scratch file in a temporary directory, a fixed seed and the window shown, torn down after.
// Program holds what differs between the trainers: the scratch file's name (kScratchName) and
// Prepare, which seeds a new window and hooks it to the recorder, and anything Prepare keeps.

#include "Recorder.h"
#include "WaveReading.h"

#include "Playback.h"
#include "ScratchFile.h"

#include <QAbstractButton>
#include <QLatin1String>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace TestCommon {

template <class Form, class Program> class WindowHarness : public ::testing::Test, public Program {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WaveBld::SetPlayer(&recorder);
        scratch = dir.filePath(QLatin1String(Program::kScratchName)).toStdString();
        WaveBld::SetScratchFile(scratch);
        form = std::make_unique<Form>();
        Program::Prepare(*form, recorder);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        form.reset();
        WaveBld::SetPlayer(nullptr);
    }

    // Samples of the scratch file once the saves asked for are done.
    Samples Scratch() const {
        WaveBld::FinishSaving();
        Samples samples;
        ReadWaveFile(scratch, samples);
        return samples;
    }

    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Sets the training set and clicks Start.
    void StartWith(const QString& set) {
        form->srcTextBox->setPlainText(set);
        Click(form->btnStartStop);
    }

    // The answer log's text, line breaks and all.
    QString LogText() const { return form->ctrRichTextBox->toPlainText(); }

    QTemporaryDir dir;
    Recorder recorder;
    std::string scratch;
    std::unique_ptr<Form> form;
};

} // namespace TestCommon

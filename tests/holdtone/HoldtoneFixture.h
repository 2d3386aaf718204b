#pragma once

// What the Holdtone window tests share: a recording player, a private scratch
// file, recorded waits and a seeded window.

#include "AnswerLog.h"
#include "Controls.h"
#include "Sound.h"
#include "Wave.h"
#include "mainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <memory>
#include <string>
#include <vector>

namespace HoldtoneTest {

// Everything the window asks of the outside world, in order: "play", "stop", "wait <ms>".
class Recorder : public WaveBld::Player {
public:
    void Play(const std::string& path) override {
        events << "play";
        playedPaths << QString::fromStdString(path);
    }
    void Stop() override { events << "stop"; }

    QStringList events;
    QStringList playedPaths;

    int Count(const QString& event) const { return int(events.count(event)); }
};

// Owns the recorder, the scratch directory and one fresh window.
class Bench {
public:
    explicit Bench(unsigned seed = 12345) {
        WaveBld::SetPlayer(&recorder);
        scratch = dir.filePath("mem.wav").toStdString();
        WaveBld::SetScratchFile(scratch);
        form = std::make_unique<mainForm>();
        form->rndChar.seed(seed);
        form->Sleep = [this](int ms) { recorder.events << QString("wait %1").arg(ms); };
        form->show();
    }
    ~Bench() {
        form.reset();
        WaveBld::SetPlayer(nullptr);
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // Samples of the scratch file as it is now.
    std::vector<std::int16_t> Scratch() const {
        std::vector<std::int16_t> samples;
        WaveBld::ReadWaveFile(scratch, samples);
        return samples;
    }

    // Samples a fresh synthesis of characters gives, written aside from the scratch file.
    std::vector<std::int16_t> Expected(const QString& characters, double dPoint_ms, int hz) const {
        const std::string aside = dir.filePath("expected.wav").toStdString();
        WaveBld::SetScratchFile(aside);
        const QByteArray data = characters.toLatin1();
        SoundBld::Sound().SoundGen(data.constData(), int(data.size()), dPoint_ms, hz);
        WaveBld::SetScratchFile(scratch);
        std::vector<std::int16_t> samples;
        WaveBld::ReadWaveFile(aside, samples);
        return samples;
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

    // The answer log as it reads, without the invisible joiners that keep groups whole.
    QString Log() const { return form->ctrRichTextBox->toPlainText().remove(Shell::kWordJoiner); }

    QTemporaryDir dir;
    Recorder recorder;
    std::string scratch;
    std::unique_ptr<mainForm> form;
};

} // namespace HoldtoneTest

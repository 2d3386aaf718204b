// SPDX-License-Identifier: GPL-3.0-or-later
// A program on the trainers' own entry whose window saves one sound as soon as the event
// loop runs and says on standard output when it is closed: what the signal tests run
// under the signal_in_save preload. With --hold, once the save is whole it says "held" and
// holds the event loop for good, as a window stuck in a call that never returns would.

#include "Program.h"
#include "Wave.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kSamples = 44100; // one second

class SavingWindow : public QWidget {
public:
    SavingWindow() {
        QTimer::singleShot(0, this, [] {
            auto sound = std::make_shared<WaveBld::Clip>();
            sound->samples.assign(kSamples, 1000);
            WaveBld::Wave().SaveWave(std::move(sound));
            std::printf("saved\n");
            std::fflush(stdout);
            if (QCoreApplication::arguments().contains(QStringLiteral("--hold"))) {
                WaveBld::FinishSaving();
                std::printf("held\n");
                std::fflush(stdout);
                for (;;) {
                    ::pause();
                }
            }
        });
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        std::printf("closed\n");
        std::fflush(stdout);
        QWidget::closeEvent(event);
    }
};

} // namespace

int main(int argc, char** argv) {
    return Shell::RunProgram<SavingWindow>(argc, argv, Shell::BacktoneInfo());
}

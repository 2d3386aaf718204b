// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds one trainer's window a long run of answers, training set "E", and prints the
// processor time each thousand answers cost: the first and the last thousand and their
// ratio, with the load average; the user time alone too, which the file system's noise
// does not reach. An answer that costs more as the answer log grows shows as
// a ratio well above 1. Built once per window; every tenth answer is wrong, so the log
// holds all its colours. With --reader, accessibility is active, as with a screen reader
// running, and after each answer the answer log is asked what an AT-SPI client asks of it.
// Usage: answers_<window> [ANSWERS] [--reader]  (default 10000, at least 2000)

#include "mainForm.h"

#include "Controls.h"
#include "Playback.h"
#include "ScratchFile.h"
#include "Wave.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <sys/time.h>

namespace {

constexpr int kDefaultAnswers = 10000;
constexpr int kBatch = 1000;    // answers per figure
constexpr int kWrongEvery = 10; // every tenth answer is wrong first

// Plays nothing: the bench measures the window, not the sound server.
class Silent : public WaveBld::Player {
public:
    void Play(WaveBld::ClipRef) override {}
    void Stop() override {}
};

// Processor time the process has used: in its own code and libraries (user) and in the
// kernel on its behalf (system: the scratch file written for each sound).
struct Cpu {
    double user = 0.0;   // s
    double system = 0.0; // s
    double Total() const { return user + system; }
    Cpu operator-(const Cpu& earlier) const {
        return {user - earlier.user, system - earlier.system};
    }
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

Cpu CpuNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {Seconds(usage.ru_utime), Seconds(usage.ru_stime)};
}

void Key(QWidget* box, QChar c) {
    const auto key = static_cast<Qt::Key>(c.unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &release);
}

// One answer: the playing character (Backtone) or group (Holdtone), after a wrong one when
// wrong is set.
void Answer(mainForm& form, bool wrong) {
#if defined(ANSWERS_HOLDTONE)
    QString group = form.rndString;
    if (wrong) {
        group[0] = QChar('T');
    }
    for (const QChar c : group) {
        Key(form.inTextBox, c);
    }
#else
    if (wrong) {
        Key(form.inTextBox, QChar('T'));
    }
    Key(form.inTextBox, QChar::fromLatin1(form.rndChar));
#endif
}

// What a screen reader asks of the log after an answer, through the log box's own
// interface: the length of the text, the answer's text (from the length before it), the
// caret and its line, the last character, its line, colour run and box, the selection.
void Read(QAccessibleTextInterface* log, int before) {
    const int count = log->characterCount();
    int start = 0;
    int end = 0;
    log->text(before, count);
    const int caret = log->cursorPosition();
    log->textAtOffset(caret, QAccessible::LineBoundary, &start, &end);
    log->text(count - 1, count);
    log->textAtOffset(count - 1, QAccessible::LineBoundary, &start, &end);
    log->attributes(count - 1, &start, &end);
    log->characterRect(count - 1);
    log->selectionCount();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const bool reader = argc > 1 && std::strcmp(argv[argc - 1], "--reader") == 0;
    const int counted = reader ? argc - 1 : argc;
    const int answers = counted > 1 ? std::atoi(argv[1]) : kDefaultAnswers;
    if (answers < 2 * kBatch) {
        std::fprintf(stderr, "usage: %s [ANSWERS] [--reader]  (at least %d answers)\n", argv[0],
                     2 * kBatch);
        return 2;
    }
    QApplication app(argc, argv);
    QAccessible::setActive(reader);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
#if defined(ANSWERS_HOLDTONE)
    const char* const window = reader ? "holdtone, screen reader" : "holdtone";
    WaveBld::SetScratchFile(dir.filePath(QStringLiteral("mem.wav")).toStdString());
#else
    const char* const window = reader ? "backtone, screen reader" : "backtone";
    WaveBld::SetScratchFile(dir.filePath(QStringLiteral("smb.wav")).toStdString());
#endif
    Silent silent;
    WaveBld::SetPlayer(&silent);
    {
        mainForm form;
#if defined(ANSWERS_HOLDTONE)
        form.Sleep = [](int) {};
#endif
        form.show();
        form.srcTextBox->setPlainText(QStringLiteral("E"));
        form.btnStartStop->click();
        if (form.flgSS != 1) {
            std::fprintf(stderr, "%s: the exercise did not start\n", window);
            return 1;
        }
        QAccessibleInterface* log = QAccessible::queryAccessibleInterface(form.ctrRichTextBox);
        if (!log || !log->textInterface()) {
            std::fprintf(stderr, "%s: the answer log has no text interface\n", window);
            return 1;
        }
        Cpu first; // the first thousand answers
        Cpu last;  // the last thousand
        Cpu mark = CpuNow();
        for (int i = 1; i <= answers; ++i) {
            const int before = reader ? log->textInterface()->characterCount() : 0;
            Answer(form, i % kWrongEvery == 0);
            QCoreApplication::processEvents(); // paints, as between real answers
            if (reader) {
                Read(log->textInterface(), before);
            }
            if (i % kBatch == 0) {
                const Cpu now = CpuNow();
                last = now - mark;
                mark = now;
                if (i == kBatch) {
                    first = last;
                }
                std::printf("%s: answers %d-%d: %.3f CPU s (user %.3f, system %.3f)\n", window,
                            i - kBatch + 1, i, last.Total(), last.user, last.system);
            }
        }
        double load[3] = {0.0, 0.0, 0.0};
        if (getloadavg(load, 3) != 3) {
            load[0] = load[1] = load[2] = -1.0;
        }
        std::printf("%s: %d answers; CPU s per %d answers: first %.3f, last %.3f; "
                    "last/first %.2f (user only %.2f); load average %.2f %.2f %.2f\n",
                    window, answers, kBatch, first.Total(), last.Total(),
                    last.Total() / first.Total(), last.user / first.user, load[0], load[1],
                    load[2]);
    }
    WaveBld::SetPlayer(nullptr);
    return 0;
}

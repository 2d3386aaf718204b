// SPDX-License-Identifier: GPL-3.0-or-later
// Opens one window, then prints when its first paint has been handled, in nanoseconds of the
// monotonic clock, and the processor time the process has used until then, and quits. Built
// once per window: a bare QWidget of the trainers' size, and Holdtone's and Backtone's
// mainForm started through the trainers' own RunProgram.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <ctime>

#if defined(OPEN_HOLDTONE) || defined(OPEN_BACKTONE)
#include "Program.h"
#include "mainForm.h"
#endif

namespace {

struct Times {
    long long painted_ns = 0; // monotonic clock
    long long cpu_ns = 0;     // processor time of the whole process
};

// Quits the event loop once the first paint of the watched window has been handled and
// takes the times then: the queued quit runs after the whole window, children included, is
// drawn, and before anything is torn down.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, [this] {
                Take();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

    const Times& times() const { return times_; }

private:
    void Take() {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        times_.painted_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
        times_.cpu_ns = static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec;
    }

    bool seen_ = false;
    Times times_;
};

} // namespace

int main(int argc, char** argv) {
    FirstPaint watch;
#if defined(OPEN_HOLDTONE) || defined(OPEN_BACKTONE)
#if defined(OPEN_HOLDTONE)
    const Shell::ProgramInfo& info = Shell::HoldtoneInfo();
#else
    const Shell::ProgramInfo& info = Shell::BacktoneInfo();
#endif
    Shell::RunProgram<mainForm>(argc, argv, info,
                                [&watch](QWidget& window) { window.installEventFilter(&watch); });
#else
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1003, 561); // px, the trainers' client size
    window.installEventFilter(&watch);
    window.show();
    app.exec();
#endif
    std::printf("%lld %lld\n", watch.times().painted_ns, watch.times().cpu_ns);
    return 0;
}

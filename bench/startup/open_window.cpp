// SPDX-License-Identifier: GPL-3.0-or-later
// Opens one window the way a trainer's main does, then prints when its first paint has
// been handled, in nanoseconds of the monotonic clock, and the processor time the process
// has used until then, and quits. Built once
// per window: a bare QWidget of the trainers' size, Holdtone's and Backtone's mainForm.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#if defined(OPEN_HOLDTONE) || defined(OPEN_BACKTONE)
#include "Program.h"
#include "mainForm.h"
#endif

namespace {

// Quits the event loop once the first paint of the watched window has been handled:
// the queued quit runs after the whole window, children included, is drawn.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv) {
#if defined(OPEN_HOLDTONE) || defined(OPEN_BACKTONE)
    Shell::KeepLaunchArguments(argc, argv);
    Shell::FontWarmUp fonts;
    QApplication app(argc, argv);
#if defined(OPEN_HOLDTONE)
    Shell::PrepareApplication(app, Shell::HoldtoneInfo());
#else
    Shell::PrepareApplication(app, Shell::BacktoneInfo());
#endif
    fonts.Wait();
    auto window = std::make_unique<mainForm>();
#else
    QApplication app(argc, argv);
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(1003, 561); // px, the trainers' client size
#endif
    FirstPaint watch;
    window->installEventFilter(&watch);
    window->show();
    app.exec();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const long long painted_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    const long long cpu_ns = static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec;
    std::printf("%lld %lld\n", painted_ns, cpu_ns);
    return 0;
}

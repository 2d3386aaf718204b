// Opens one window the way a trainer's main does, then prints, in nanoseconds of the
// monotonic clock, when its first paint has reached the screen, and quits. Built once
// per window: a bare QWidget of the trainers' size, Holdtone's and Backtone's mainForm.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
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
    QApplication app(argc, argv);
#if defined(OPEN_HOLDTONE)
    Shell::PrepareApplication(app, Shell::HoldtoneInfo());
#else
    Shell::PrepareApplication(app, Shell::BacktoneInfo());
#endif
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
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    return 0;
}

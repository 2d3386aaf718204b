// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The entry shared by both trainers: application, scratch file, main window, event loop.
// Where the program's own file is and how a new instance starts are the platform's
// (Program_posix.cpp, Program_windows.cpp).

#include "Fonts.h"
#include "KeyInput.h"
#include "Playback.h"
#include "ProgramInfo.h"
#include "ScratchFile.h"
#include "Signals.h"
#include "Threads.h"

#include <QApplication>
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Shell {

// The argument the desktop entries pass: the program was started from a menu, whose
// working directory is arbitrary and often not writable.
inline const QString kDesktopFlag = QStringLiteral("--desktop");

// Whether arguments (program first) hold kDesktopFlag after the program's name.
bool StartedFromDesktop(const QStringList& arguments);

// Sets up the application (name, icon, the name its sound goes by) and the scratch file
// location before any window exists; the player is connected on its own
// (WaveBld::ConnectPlayer).
void PrepareApplication(QApplication& app, const ProgramInfo& info);

// Keeps the command line as the program was started with it, before QApplication
// takes out the options it handles itself (-platform, -style, -display ...).
void KeepLaunchArguments(int argc, char** argv);
// The kept command line, program path first, byte for byte; QCoreApplication::arguments()
// when none was kept.
QByteArrayList LaunchArguments();

// The running program's own file, as the file system names it (on POSIX any bytes, not only
// UTF-8; on Windows in the ANSI code page main's arguments come in): what a restart starts.
// Once that file has been replaced or removed (a package upgraded in place), the path the
// program was started by, where a program lies there.
QByteArray ProgramFile();

// Starts program (a path, as the file system names it) with arguments as a process of its
// own that outlives this one. Returns "" when it runs, else why it could not start.
QString StartDetached(const QByteArray& program, const QByteArrayList& arguments);

// Creates the main window, shows it, runs the event loop; returns 0 after a normal close,
// 1 when the threads the window needs cannot be had (said in one line, see Threads.h).
// SIGTERM, SIGINT and SIGHUP (Windows: the console's events and the session's end) close
// the window the same way, and the process then ends by
// that signal (see CloseOnSignals). beforeShow, when given, sees the built window just
// before it is shown (the start-up bench watches for its first paint there).
template <class MainForm>
int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(QWidget&)>& beforeShow = {}) {
    KeepLaunchArguments(argc, argv);
    PaintOnTheWindowsThread();
    if (!WindowThreadsFit()) {
        return 1;
    }
    {
        FontWarmUp fonts;
        QApplication app(argc, argv);
        CloseOnSignals closer;
        PrepareApplication(app, info);
        fonts.Wait();
        // The window's threads before the player's, which can do without theirs.
        StartWindowThreads();
        WaveBld::ConnectPlayer();
        auto window = std::make_unique<MainForm>();
        if (beforeShow) {
            beforeShow(*window);
        }
        ReadyKeyInput(*window);
        window->show();
        app.exec();
        window.reset();
        // The last sound reaches the scratch file while the signal handlers still stand, so
        // a second signal meanwhile still removes the save's temporary file.
        WaveBld::FinishSaving();
    }
    EndBySignalReceived();
    return 0;
}

} // namespace Shell
